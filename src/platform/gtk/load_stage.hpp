#pragma once

// The engine's load events as the core's stages of a page's load. Included by the shell's own
// files only: it names a core type that users of the shell's headers do not see.

#include <webkit/webkit.h>

#include "window/first_load.hpp"

namespace vornik::platform::gtk {

PageLoadStage page_load_stage(WebKitLoadEvent event);

}  // namespace vornik::platform::gtk
