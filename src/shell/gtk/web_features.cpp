/*
 * Fits one web view with its page-facing features: each attach function gets the view, while the
 * window goes only to permission requests, file choosing and page closing, and the configuration
 * only to permission requests and the launcher badge.
 */
#include "shell/gtk/web_features.hpp"

#include "shell/gtk/context_menu.hpp"
#include "shell/gtk/desktop_notifications.hpp"
#include "shell/gtk/file_chooser.hpp"
#include "shell/gtk/file_drop.hpp"
#include "shell/gtk/launcher_badge.hpp"
#include "shell/gtk/page_closing.hpp"
#include "shell/gtk/permission_requests.hpp"

namespace vornik::shell::gtk {

void attach_web_features(WebKitWebView* view, GtkWindow* window, const AppConfiguration& config) {
  attach_permission_requests(view, window, config);
  attach_context_menu(view);
  attach_file_chooser(view, window);
  attach_file_drop(view);
  attach_page_closing(view, window);
  attach_notifications_to_view(view);
  attach_launcher_badge(view, config);
}

}  // namespace vornik::shell::gtk
