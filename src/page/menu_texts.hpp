#pragma once

// The words of the window's menu that the core owns.

#include <string_view>

namespace vornik::menu_texts {

inline constexpr std::string_view kOpenInBrowser = "Open in Browser";

}  // namespace vornik::menu_texts
