// Kept apart: the X11 headers define names that clash with ours.

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

namespace vornik::testing {

unsigned long x11_id(GtkWindow* window);

unsigned long x11_id(GtkWindow* window) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  if (surface == nullptr || !GDK_IS_X11_SURFACE(surface)) {
    return 0;
  }
  return gdk_x11_surface_get_xid(surface);
}

}  // namespace vornik::testing
