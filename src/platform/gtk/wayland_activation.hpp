#pragma once

// The compositor's activation protocol (xdg-activation-v1), which this GTK does not use for
// tokens that come from another process.

#include <gdk/gdk.h>

#include <string>

namespace vornik::platform::gtk {

// Asks the compositor to activate the Wayland surface with the token. False when the display
// is not Wayland or the compositor has no activation protocol.
bool activate_wayland_surface(GdkSurface* surface, const std::string& token);

}  // namespace vornik::platform::gtk
