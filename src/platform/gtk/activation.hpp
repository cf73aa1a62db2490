#pragma once

// Activation tokens (window/activation_tokens.hpp) in GApplication's platform data, and a
// window presented with one on X11 and on Wayland.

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
