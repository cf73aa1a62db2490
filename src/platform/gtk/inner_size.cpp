#include "platform/gtk/inner_size.hpp"

#include <algorithm>

namespace vornik::platform::gtk {
namespace {

// GTK sizes the whole window, title bar and menu bar included; the content area must get the
// size asked for. The first frames show what the chrome takes, and the window is grown by that.
// A resize takes a few frames to land, so a new one is asked for only once the last has, and
// the fixing stops after a short while so that it never fights the user.
struct InnerSizeFix {
  GtkWindow* window;
  shell::Size inner;
  gint64 deadline_us;
  int requests_left;
  shell::Size view_at_request;  // {0, 0} before the first request
};

gboolean fix_inner_size(GtkWidget* view, GdkFrameClock*, gpointer data) {
  auto* fix = static_cast<InnerSizeFix*>(data);
  int width = gtk_widget_get_width(view);
  int height = gtk_widget_get_height(view);
  if (g_get_monotonic_time() > fix->deadline_us) {
    return G_SOURCE_REMOVE;
  }
  if (width <= 0 || height <= 0) {
    return G_SOURCE_CONTINUE;
  }
  if (width == fix->inner.width && height == fix->inner.height) {
    return G_SOURCE_REMOVE;
  }
  // The last request has landed once the view's size has moved since it was made.
  bool landed = fix->view_at_request == shell::Size{0, 0} ||
                fix->view_at_request != shell::Size{width, height};
  if (!landed) {
    return G_SOURCE_CONTINUE;
  }
  if (fix->requests_left-- <= 0) {
    return G_SOURCE_REMOVE;
  }
  int window_width = 0, window_height = 0;
  gtk_window_get_default_size(fix->window, &window_width, &window_height);
  fix->view_at_request = shell::Size{width, height};
  gtk_window_set_default_size(fix->window, window_width + fix->inner.width - width,
                              window_height + fix->inner.height - height);
  return G_SOURCE_CONTINUE;
}

}  // namespace

// The window around a content area of `inner`: what the title bar and the menu bar take is
// measured before the window is first shown, because a compositor that sizes windows itself
// keeps the size of the first frame and lets no later request grow it. The chrome takes no
// width (the find bar, hidden, is narrower than the window).
void size_around_content(GtkWindow* window, GtkWidget* view, shell::Size inner) {
  int window_height = 0, view_height = 0;
  gtk_widget_measure(GTK_WIDGET(window), GTK_ORIENTATION_VERTICAL, inner.width, &window_height,
                     nullptr, nullptr, nullptr);
  gtk_widget_measure(view, GTK_ORIENTATION_VERTICAL, inner.width, &view_height, nullptr, nullptr,
                     nullptr);
  gtk_window_set_default_size(window, inner.width,
                              inner.height + std::max(0, window_height - view_height));
}

void fix_inner_size_when_shown(GtkWindow* window, GtkWidget* view, shell::Size inner) {
  gtk_widget_add_tick_callback(
      view, fix_inner_size,
      new InnerSizeFix{window, inner, g_get_monotonic_time() + 3 * G_USEC_PER_SEC, 4,
                       shell::Size{0, 0}},
      +[](gpointer data) { delete static_cast<InnerSizeFix*>(data); });
}

}  // namespace vornik::platform::gtk
