#pragma once

#include <string_view>

namespace vornik {

// The script added to every top-level document of the main window, byte for byte as written in
// page_script.js.
extern const std::string_view kPageScript;

// Added right after it: a burst of clicks dispatched on detached download links takes the page
// script's road after the first, since the engine keeps only the last download of a burst.
extern const std::string_view kDetachedClicksScript;

}  // namespace vornik
