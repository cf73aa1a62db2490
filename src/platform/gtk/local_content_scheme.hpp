#pragma once

#include <webkit/webkit.h>

#include "resources/embedded_resources.hpp"

namespace vornik::platform::gtk {

// Serves the embedded asset store under the local content origin.
void register_local_content_scheme(WebKitWebContext* context, const AssetStore& assets);

}  // namespace vornik::platform::gtk
