#pragma once

// The core's permission question (web_features/permission_question) as a message dialog over
// the window, and its answer applied to the engine's request.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>
#include <string>

namespace vornik::platform::gtk {

// Asks `text` for the page of `host` in `view`, then allows or denies `request` as the core's
// rule says; `keep` hears the answer the rule keeps, when it keeps one.
void ask_permission(GtkWindow* window, WebKitWebView* view, WebKitPermissionRequest* request,
                    std::string host, std::string text, std::function<void(bool allowed)> keep);

}  // namespace vornik::platform::gtk
