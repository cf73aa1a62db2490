#pragma once

// Serves the program's own notice page on a scheme of its own, whose origin no access grant
// names.

#include <webkit/webkit.h>

namespace vornik::platform::gtk {

void register_notice_scheme(WebKitWebContext* context);

// For the shell's user scripts: none of them runs in the program's own pages, so neither the
// bridge nor the page script exists there.
const char* const* own_pages_block_list();

}  // namespace vornik::platform::gtk
