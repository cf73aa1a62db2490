#include "platform/gtk/window_keeping.hpp"

#include "browsing/window_keeper.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/kept_state_file.hpp"

namespace vornik::platform::gtk {
namespace {

KeptStore* store_of(KeptStateFile* kept) {
  return kept != nullptr ? &kept->store() : nullptr;
}

// The monitor the window opens on. Before it is shown the window has none, and GTK does not
// say where the window manager will put it: the first monitor stands in.
KeptSize monitor_size(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  if (display == nullptr) {
    return {};
  }
  GdkMonitor* monitor = nullptr;
  if (GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window))) {
    monitor = gdk_display_get_monitor_at_surface(display, surface);
  }
  ObjectPtr<GdkMonitor> first;
  if (monitor == nullptr) {
    GListModel* monitors = gdk_display_get_monitors(display);
    if (g_list_model_get_n_items(monitors) > 0) {
      first.reset(GDK_MONITOR(g_list_model_get_item(monitors, 0)));
      monitor = first.get();
    }
  }
  if (monitor == nullptr) {
    return {};
  }
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  return {area.width, area.height};
}

void on_unmap(GtkWidget* widget, gpointer data) {
  GtkWindow* window = GTK_WINDOW(widget);
  // GTK's default size follows the user's resizing and leaves out maximized and full screen,
  // so it is the size to come back to from either.
  WindowShape shape;
  gtk_window_get_default_size(window, &shape.size.width, &shape.size.height);
  shape.maximized = gtk_window_is_maximized(window);
  shape.fullscreen = gtk_window_is_fullscreen(window);
  WindowKeeper(store_of(static_cast<KeptStateFile*>(data))).closing(shape);
}

}  // namespace

bool restore_kept_window(GtkWindow* window, KeptStateFile* kept,
                         const shell::WindowSettings& settings) {
  WindowOpening opening;
  if (settings.min_inner_size) {
    opening.minimum = KeptSize{settings.min_inner_size->width, settings.min_inner_size->height};
  }
  opening.maximized = settings.maximized;
  opening.fullscreen = settings.fullscreen;
  opening.monitor = monitor_size(window);
  OpenAt at = WindowKeeper(store_of(kept)).opened(opening);
  if (at.maximized) {
    gtk_window_maximize(window);
  }
  if (at.fullscreen) {
    gtk_window_fullscreen(window);
  }
  if (!at.size) {
    return false;
  }
  gtk_window_set_default_size(window, at.size->width, at.size->height);
  return true;
}

void keep_window_when_it_goes(GtkWindow* window, KeptStateFile* kept) {
  if (kept == nullptr) {
    return;
  }
  // Closing, Quit and the end of the program all take the window off the screen first, while
  // it still knows its state.
  g_signal_connect(window, "unmap", G_CALLBACK(on_unmap), kept);
}

}  // namespace vornik::platform::gtk
