#include "platform/gtk/window_keeping.hpp"

#include "browsing/kept_state.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/kept_state_file.hpp"

namespace vornik::platform::gtk {
namespace {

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
  auto* kept = static_cast<KeptStateFile*>(data);
  GtkWindow* window = GTK_WINDOW(widget);
  KeptState state = kept->state();
  // GTK's default size follows the user's resizing and leaves out maximized and full screen,
  // so it is the size to come back to from either.
  int width = 0, height = 0;
  gtk_window_get_default_size(window, &width, &height);
  if (width > 0 && height > 0) {
    state.window_size = KeptSize{width, height};
  }
  state.maximized = gtk_window_is_maximized(window);
  state.fullscreen = gtk_window_is_fullscreen(window);
  kept->keep(state);
}

}  // namespace

bool restore_kept_window(GtkWindow* window, KeptStateFile* kept,
                         std::optional<shell::Size> minimum) {
  if (kept == nullptr) {
    return false;
  }
  const KeptState& state = kept->state();
  if (state.maximized) {
    gtk_window_maximize(window);
  }
  if (state.fullscreen) {
    gtk_window_fullscreen(window);
  }
  if (!state.window_size) {
    return false;
  }
  KeptSize least = minimum ? KeptSize{minimum->width, minimum->height} : KeptSize{1, 1};
  KeptSize size = fit_window_size(*state.window_size, monitor_size(window), least);
  gtk_window_set_default_size(window, size.width, size.height);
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
