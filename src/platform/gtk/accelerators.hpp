#pragma once

// The core's keys as GTK writes them, for this shell's platform.

#include <string>

#include "menu/keys.hpp"

namespace vornik::platform::gtk {

inline constexpr menu::Platform kKeysPlatform = menu::Platform::Linux;

// As gtk_accelerator_parse reads it: "<Control>q", "<Control><Shift>o", "F5".
std::string gtk_accelerator(const menu::Shortcut& shortcut);

}  // namespace vornik::platform::gtk
