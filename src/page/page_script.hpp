#pragma once

#include <string_view>

namespace vornik {

// The script added to every top-level document of the main window, byte for byte as written in
// page_script.js.
extern const std::string_view kPageScript;

}  // namespace vornik
