#pragma once

// The fixed texts of a return link and of what the page is told.

#include <cstddef>
#include <string_view>

namespace vornik::deep_link_texts {

// vornikapp://gcal?ok=1&msg=...
inline constexpr std::string_view kReturnLinkHost = "gcal";
inline constexpr std::string_view kOkKey = "ok";
inline constexpr std::string_view kMessageKey = "msg";
inline constexpr std::string_view kOkTrueValue = "1";
inline constexpr std::size_t kMaxMessageScalarValues = 300;

inline constexpr std::string_view kStatusConnected = "connected";
inline constexpr std::string_view kStatusError = "error";
inline constexpr std::string_view kFragmentStart = "#gcal=";
inline constexpr std::string_view kFragmentMessage = "&msg=";

}  // namespace vornik::deep_link_texts
