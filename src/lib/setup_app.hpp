#pragma once

#include <string>

#include "config/main_window.hpp"
#include "shell/shell.hpp"
#include "util/result.hpp"

namespace vornik {

// The main window's size and colour, fixed for the program.
inline constexpr shell::Size kMainInnerSize{1280, 840};
inline constexpr shell::Size kMainMinInnerSize{380, 600};
inline constexpr shell::Rgba kMainBackground{0x25, 0x26, 0x28, 0xFF};

// The set-up step: makes the window `main`, attaches the page script and the policies, focuses
// the window and registers the deep-link handler. Runs once when the event loop is ready.
Status<std::string> setup_app(shell::AppHandle app);

}  // namespace vornik
