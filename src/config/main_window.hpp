#pragma once

#include <string_view>

namespace vornik {

// The label of the one window and of its web view: the window the set-up step makes, the one
// return links are shown in, and the only one the access table grants commands to.
inline constexpr std::string_view kMainWindowLabel = "main";

}  // namespace vornik
