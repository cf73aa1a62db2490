/*
 * Wires one view to its page features by calling each attach function once. Nothing is kept here:
 * all of them get the view, and the window and the configuration go only to those that take them.
 */
#include "platform/gtk/web_features.hpp"

#include "platform/gtk/context_menu.hpp"
#include "platform/gtk/desktop_notifications.hpp"
#include "platform/gtk/file_chooser.hpp"
#include "platform/gtk/file_drop.hpp"
#include "platform/gtk/launcher_badge.hpp"
#include "platform/gtk/page_closing.hpp"
#include "platform/gtk/permission_requests.hpp"
#include "platform/gtk/storage_persistence.hpp"

namespace vornik::platform::gtk {

void attach_web_features(WebKitWebView* view, GtkWindow* window, const AppConfiguration& config) {
  attach_permission_requests(view, window, config);
  attach_context_menu(view);
  attach_file_chooser(view, window);
  attach_file_drop(view);
  attach_page_closing(view, window);
  attach_notifications_to_view(view);
  attach_launcher_badge(view, config);
  attach_storage_persistence(view, config);
}

}  // namespace vornik::platform::gtk
