/*
 * Connects the view's close signal to the destruction of its window, which travels as the
 * handler's data.
 */
#include "platform/gtk/page_closing.hpp"

namespace vornik::platform::gtk {
namespace {

void on_page_closed(WebKitWebView*, gpointer window) {
  gtk_window_destroy(GTK_WINDOW(window));
}

}  // namespace

void attach_page_closing(WebKitWebView* view, GtkWindow* window) {
  g_signal_connect(view, "close", G_CALLBACK(on_page_closed), window);
}

}  // namespace vornik::platform::gtk
