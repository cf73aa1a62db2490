/*
 * Plain-text wording that heading, reason and render_notice_page put into the page. The strings
 * hold no HTML escapes, since rendering escapes each value once and an entity written here would
 * show up as literal text.
 */
#pragma once

// The words of the program's own notice page, in one place.

#include <string_view>

namespace vornik::notice_texts {

inline constexpr std::string_view kUnreachableHeading = "Vornik can't reach the service";
inline constexpr std::string_view kCrashedHeading = "This page stopped working";
inline constexpr std::string_view kNotShownHeading = "This page can't be shown";

inline constexpr std::string_view kNoConnection =
    "There is no network connection. Check that this computer is online.";
inline constexpr std::string_view kNoAnswer =
    "The server does not answer. It may be down or busy for a moment.";
inline constexpr std::string_view kSecureConnectionFailed =
    "The secure connection to the server failed.";
inline constexpr std::string_view kNotSecure =
    "The connection is not secure: the server's certificate cannot be trusted, so Vornik did "
    "not open the page.";
// For PageCrashed, which Recovery raises when the web process dies again within its reload
// interval.
inline constexpr std::string_view kCrashed = "Something made the page stop twice in a row.";
inline constexpr std::string_view kNotShown =
    "The page tried to open an address that Vornik does not show, and left nothing here.";

inline constexpr std::string_view kTryAgain = "Try again";
// Replaces kTryAgain on the button for PageNotShown; the retry address stays the same.
inline constexpr std::string_view kBackToService = "Back to the service";
// The page counts down itself; this is its text around the number of seconds.
inline constexpr std::string_view kTryingAgainBefore = "Trying again in ";
// The space belongs to the text: with 8 seconds the pieces read "Trying again in 8 s".
inline constexpr std::string_view kTryingAgainAfter = " s";
inline constexpr std::string_view kTryingAgainNow = "Trying again\u2026";

}  // namespace vornik::notice_texts
