#pragma once

// Showing a saved file selected in the user's file manager, over the session bus.

#include <string>

namespace vornik::platform::gtk {

// Asks the file manager (org.freedesktop.FileManager1.ShowItems, started by the bus if it is
// not running) to show the file. Returns at once: the bus connection and the call both complete
// later on the main context, and every failure (no bus, no file manager, an error reply) is
// dropped. The startup id lets the file manager come forward (empty: none).
void reveal_in_file_manager(const std::string& canonical_path, const std::string& startup_id = {});

// A startup id (an activation token on Wayland) for showing a file now, from the display's
// launch context; empty when there is no display.
std::string startup_id_for_file_manager();

}  // namespace vornik::platform::gtk
