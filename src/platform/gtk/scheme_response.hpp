#pragma once

// Finishing the shell's URI-scheme requests.

#include <gio/gio.h>
#include <webkit/webkit.h>

#include <string>

#include "platform/gtk/gobject_ptr.hpp"

namespace vornik::platform::gtk {

// Ends the request with an error of this code and text, and no body.
void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* message);

// A stream that reads the text, which it keeps while it lives.
ObjectPtr<GInputStream> text_stream(std::string text);

}  // namespace vornik::platform::gtk
