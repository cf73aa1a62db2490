#pragma once

// Start-up leaves the allocator holding memory that nothing uses any more.

#include <webkit/webkit.h>

namespace vornik::platform::gtk {

// Once the view's first load has finished and settled, returns the UI process's free heap
// memory to the system.
void release_memory_after_first_load(WebKitWebView* view);

}  // namespace vornik::platform::gtk
