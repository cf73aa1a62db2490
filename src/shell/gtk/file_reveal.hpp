#pragma once

// Showing a saved file selected in the user's file manager, over the session bus.

#include <string>

namespace vornik::shell::gtk {

// Asks the file manager (org.freedesktop.FileManager1.ShowItems, started by the bus if it is
// not running) to show the file. Returns at once: the bus connection and the call both complete
// later on the main context, and every failure (no bus, no file manager, an error reply) is
// dropped.
void reveal_in_file_manager(const std::string& canonical_path);

}  // namespace vornik::shell::gtk
