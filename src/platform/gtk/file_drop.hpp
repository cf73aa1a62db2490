#pragma once

// Files dropped on the page from another program. The engine no longer gives a page the files
// of a drop on this platform (any drop could carry file names a page wrote itself), so the
// window reads the files of a drag that really came from outside and hands them to the page's
// drop event itself, as many of them as a drop may carry.

#include <webkit/webkit.h>

namespace vornik::platform::gtk {

void attach_file_drop(WebKitWebView* view);

}  // namespace vornik::platform::gtk
