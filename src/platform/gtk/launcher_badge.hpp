#pragma once

// The page's unread count on the launcher: navigator.setAppBadge() and clearAppBadge() for the
// service's pages, shown through the launcher entry signal that docks listen for, and hidden
// again when the program quits.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "config/app_configuration.hpp"
#include "downloads/download_list.hpp"

namespace vornik::platform::gtk {

// The native side of the calls of the badge's page methods (document_scripts).
void attach_launcher_badge(WebKitWebView* view, const AppConfiguration& config);

// The downloads' bar on the same launcher entry; told only when it changes.
void tell_launcher_progress(GtkApplication* application, const AppConfiguration& config,
                            const LauncherProgress& progress);

}  // namespace vornik::platform::gtk
