/*
 * Reads one pixel back from the X server for a point given in a widget's own coordinates. The
 * point is carried from the widget to its root and then to the root's surface. A widget outside a
 * window, a surface that is not X11 or a failed read gives no colour.
 */
#include "screen_pixel.hpp"

#include <gdk/x11/gdkx.h>

namespace vornik::testing {

std::optional<Rgb> screen_pixel(GtkWidget* widget, double x, double y) {
  GtkRoot* root = gtk_widget_get_root(widget);
  if (root == nullptr) {
    return std::nullopt;
  }
  graphene_point_t inside{static_cast<float>(x), static_cast<float>(y)};
  graphene_point_t at;
  if (!gtk_widget_compute_point(widget, GTK_WIDGET(root), &inside, &at)) {
    return std::nullopt;
  }
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(root));
  if (surface == nullptr || !GDK_IS_X11_SURFACE(surface)) {
    return std::nullopt;
  }
  // The surface may carry a shadow margin around the window's own area.
  double offset_x = 0, offset_y = 0;
  gtk_native_get_surface_transform(GTK_NATIVE(root), &offset_x, &offset_y);
  Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
  XImage* image =
      XGetImage(display, gdk_x11_surface_get_xid(surface), static_cast<int>(at.x + offset_x),
                static_cast<int>(at.y + offset_y), 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) {
    return std::nullopt;
  }
  unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // Takes eight bits per channel with red highest: 0xff8000 becomes 255, 128, 0.
  return Rgb{static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
             static_cast<int>(pixel & 0xff)};
}

}  // namespace vornik::testing
