#pragma once

// The one way the shell installs the scripts the core lists for every document.

#include <webkit/webkit.h>

#include <vector>

#include "window/document_scripts.hpp"

namespace vornik::platform::gtk {

// Adds the scripts, each run at document start, in the list's order.
void install_document_scripts(WebKitUserContentManager* content,
                              const std::vector<DocumentScript>& scripts);

}  // namespace vornik::platform::gtk
