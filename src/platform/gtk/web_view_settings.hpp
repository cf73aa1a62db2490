#pragma once

// The web platform features the program turns on in every window's view beyond the engine's
// defaults: calls (WebRTC, with the engine's own UDP port range), the Storage API with its
// estimate, and the asynchronous clipboard.

#include <webkit/webkit.h>

namespace vornik::platform::gtk {

// A feature this engine does not know is left alone.
void turn_on_web_platform_features(WebKitSettings* settings);

}  // namespace vornik::platform::gtk
