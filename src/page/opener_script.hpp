#pragma once

// The URL opener's link listener, added to every top-level document of the page's world:
// links that ask for a new tab or window and whose scheme may leave the window
// (kExternalPrefixes) are cancelled and handed to the bridge's kOpenerCommand.

#include <string_view>

namespace vornik {

extern const std::string_view kOpenerListenerScript;

}  // namespace vornik
