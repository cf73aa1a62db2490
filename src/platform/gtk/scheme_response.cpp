/*
 * Helpers that end a URI-scheme request with an error or wrap text as an input stream.
 */
#include "platform/gtk/scheme_response.hpp"

#include <utility>

namespace vornik::platform::gtk {

void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* message) {
  ErrorPtr error(g_error_new_literal(G_IO_ERROR, code, message));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

ObjectPtr<GInputStream> text_stream(std::string text) {
  // Moved to the heap before its data pointer is taken; the bytes refer to this string without
  // copying and delete it when their last reference goes.
  auto* owned = new std::string(std::move(text));
  BytesPtr bytes(g_bytes_new_with_free_func(
      owned->data(), owned->size(), +[](gpointer data) { delete static_cast<std::string*>(data); },
      owned));
  return ObjectPtr<GInputStream>(g_memory_input_stream_new_from_bytes(bytes.get()));
}

}  // namespace vornik::platform::gtk
