#pragma once

// The question a page's permission request gets: modal to the window, Don't Allow first and
// the default, in the same words for every kind of request.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>
#include <string>

namespace vornik::platform::gtk {

// Asks `text` for the page of `host` in `view`, then allows or denies `request`. `keep` hears
// the user's answer when they gave one while that host still shows; a question closed
// unanswered, or answered after the page moved to another host, denies and keeps nothing.
void ask_permission(GtkWindow* window, WebKitWebView* view, WebKitPermissionRequest* request,
                    std::string host, const std::string& text,
                    std::function<void(bool allowed)> keep);

}  // namespace vornik::platform::gtk
