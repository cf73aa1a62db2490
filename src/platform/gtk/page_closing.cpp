#include "platform/gtk/page_closing.hpp"

namespace vornik::platform::gtk {
namespace {

gboolean on_close_request(GtkWindow*, gpointer view) {
  auto* web_view = WEBKIT_WEB_VIEW(view);
  // A page that no longer answers cannot keep the window open.
  if (!webkit_web_view_get_is_web_process_responsive(web_view)) {
    return FALSE;
  }
  // The view's "close" follows once the page agrees.
  webkit_web_view_try_close(web_view);
  return TRUE;
}

void on_page_closed(WebKitWebView*, gpointer window) {
  gtk_window_destroy(GTK_WINDOW(window));
}

}  // namespace

void attach_page_closing(WebKitWebView* view, GtkWindow* window) {
  g_signal_connect(window, "close-request", G_CALLBACK(on_close_request), view);
  g_signal_connect(view, "close", G_CALLBACK(on_page_closed), window);
}

}  // namespace vornik::platform::gtk
