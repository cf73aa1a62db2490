#pragma once

// Activation tokens: the desktop's word that the user asked for the window, without which a
// compositor keeps it behind whatever has the focus. A start is handed one in its environment
// (XDG_ACTIVATION_TOKEN on Wayland, DESKTOP_STARTUP_ID on X11) or in the platform data of a
// request; a start that hands its request to the running instance sends its own along; the
// instance presents its window with the token of the request it is handling.

#include <gtk/gtk.h>

#include <string>

namespace vornik::platform::gtk {

struct ActivationTokens {
  // The one this process was started with; sent along when the request goes elsewhere.
  std::string own;
  // The one the request being handled carries, until a window has been presented with it.
  std::string pending;
  // Whether a request of another start is being handled; the start's own activation is not one.
  bool from_another_start = false;
};

// A GtkApplication that carries the tokens: a remote start adds `tokens->own` to the platform
// data it sends, and the primary instance keeps each request's token in `tokens->pending`
// while the request is handled. `tokens` outlives the application.
GtkApplication* new_activating_application(const char* id, GApplicationFlags flags,
                                           ActivationTokens* tokens);

// Shows the window and brings it forward; with a token (used up here) the compositor lets it
// take the focus from another program. Without one, only what the platform allows.
void present_with_token(GtkWindow* window, std::string& token);

}  // namespace vornik::platform::gtk
