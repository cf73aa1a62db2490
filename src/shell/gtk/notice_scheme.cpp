/*
 * Answers requests for the notice scheme with HTML rendered in memory, or with a not-found error
 * when the address is not that of a notice page. register_notice_scheme installs serve on a web
 * context, and own_pages_block_list gives a URL pattern for the same scheme. Both build on
 * kNoticeScheme, so the two stay in step.
 */
#include "shell/gtk/notice_scheme.hpp"

#include <string>

#include "page/notice_page.hpp"
#include "shell/gtk/gobject_ptr.hpp"

namespace vornik::shell::gtk {
namespace {

void serve(WebKitURISchemeRequest* request, gpointer) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  auto parsed = url::parse(uri != nullptr ? uri : "");
  auto notice = parsed ? parse_notice_page_url(parsed.value()) : std::nullopt;
  if (!notice) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  auto* page = new std::string(render_notice_page(kNoticePageTemplate, *notice));
  // The bytes borrow the string's buffer, so the string lives on the heap until the last reference
  // to them goes.
  GBytes* bytes = g_bytes_new_with_free_func(
      page->data(), page->size(), +[](gpointer text) { delete static_cast<std::string*>(text); },
      page);
  gint64 size = static_cast<gint64>(g_bytes_get_size(bytes));
  ObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  webkit_uri_scheme_request_finish(request, stream.get(), size, "text/html");
}

}  // namespace

void register_notice_scheme(WebKitWebContext* context) {
  std::string scheme(kNoticeScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, nullptr, nullptr);
}

const char* const* own_pages_block_list() {
  static const std::string pattern = std::string(kNoticeScheme) + "://*/*";
  // Both statics outlive the call, so the returned pointers stay valid; the null ends the list.
  static const char* const list[] = {pattern.c_str(), nullptr};
  return list;
}

}  // namespace vornik::shell::gtk
