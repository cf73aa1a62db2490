/*
 * Answers requests for the program's notice pages by rebuilding each page from its URL alone; no
 * state is kept between requests. The block list uses the same scheme name, so that user scripts
 * can be kept out of these pages.
 */
#include "platform/gtk/notice_scheme.hpp"

#include <string>
#include <utility>

#include "page/notice_page.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/scheme_response.hpp"

namespace vornik::platform::gtk {
namespace {

void serve(WebKitURISchemeRequest* request, gpointer) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  auto parsed = url::parse(uri != nullptr ? uri : "");
  auto notice = parsed ? parse_notice_page_url(parsed.value()) : std::nullopt;
  // A missing or malformed URI, or one that holds no notice, ends here with an error.
  if (!notice) {
    finish_with_error(request, G_IO_ERROR_NOT_FOUND, "not found");
    return;
  }
  std::string page = render_notice_page(kNoticePageTemplate, *notice);
  auto size = static_cast<gint64>(page.size());
  ObjectPtr<GInputStream> stream = text_stream(std::move(page));
  webkit_uri_scheme_request_finish(request, stream.get(), size, "text/html");
}

}  // namespace

void register_notice_scheme(WebKitWebContext* context) {
  std::string scheme(kNoticeScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, nullptr, nullptr);
}

const char* const* own_pages_block_list() {
  // Static, and declared before the list that points into it, so the returned pointers stay valid
  // until the program ends. The null ends the list, as WebKit expects.
  static const std::string pattern = std::string(kNoticeScheme) + "://*/*";
  static const char* const list[] = {pattern.c_str(), nullptr};
  return list;
}

}  // namespace vornik::platform::gtk
