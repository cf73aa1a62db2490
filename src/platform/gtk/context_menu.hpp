#pragma once

// The page's context menu, without the items that lead nowhere in this program.

#include <webkit/webkit.h>

namespace vornik::platform::gtk {

void attach_context_menu(WebKitWebView* view);

}  // namespace vornik::platform::gtk
