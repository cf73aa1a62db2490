#pragma once

// The texts of the find bar and the name of the file that keeps the window's habits.

#include <string_view>

namespace vornik {

inline constexpr std::string_view kNoMatchesText = "No matches";
inline constexpr std::string_view kMatchOfText = " of ";
inline constexpr std::string_view kTooManyMatchesPrefix = "More than ";
inline constexpr std::string_view kTooManyMatchesSuffix = " matches";
inline constexpr std::string_view kFindPlaceholderText = "Find in page";
inline constexpr std::string_view kPreviousMatchText = "Previous Match";
inline constexpr std::string_view kNextMatchText = "Next Match";

// In the program's own folder under the XDG state folder.
inline constexpr std::string_view kKeptStateFileName = "window-state.json";

}  // namespace vornik
