#pragma once

// The words of the questions a service page's capture, clipboard and notification requests put
// to the user.

namespace vornik::permission_texts {

inline constexpr const char* kCameraAndMicrophone = " wants to use your camera and microphone";
inline constexpr const char* kCamera = " wants to use your camera";
inline constexpr const char* kMicrophone = " wants to use your microphone";
inline constexpr const char* kScreen = " wants to share your screen";
inline constexpr const char* kScreenAndMicrophone =
    " wants to share your screen and use your microphone";
inline constexpr const char* kShowNotifications = " wants to show notifications";
inline constexpr const char* kSeeWhatYouCopied = " wants to see what you copied";
// Around the page's host when a frame of another host may be the one asking.
inline constexpr const char* kInside = ", inside ";
inline constexpr const char* kAfterInside = ",";
inline constexpr const char* kAllow = "Allow";
inline constexpr const char* kDontAllow = "Don't Allow";

}  // namespace vornik::permission_texts
