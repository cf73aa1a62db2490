#pragma once

// What the X server shows of a window, pixel by pixel: what the user sees, overlays included.

#include <gtk/gtk.h>

#include <optional>

namespace vornik::testing {

struct Rgb {
  int red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour at a point of the widget, as shown on the screen; nothing off screen.
std::optional<Rgb> screen_pixel(GtkWidget* widget, double x, double y);

}  // namespace vornik::testing
