#pragma once

// The page's navigator.storage.persist() and persisted(), answered by the core's rule for the
// window's page, since the engine asks the program nothing about them.

#include <webkit/webkit.h>

#include "config/app_configuration.hpp"

namespace vornik::platform::gtk {

// The native side of the calls of the page's persist() (document_scripts).
void attach_storage_persistence(WebKitWebView* view, const AppConfiguration& config);

}  // namespace vornik::platform::gtk
