/*
 * Answers requests on the local content scheme from an asset store. The core turns host and path
 * into a file name and content type, the store is asked for that name, and the bytes go back as a
 * stream; a miss at either step ends as not found.
 */
#include "platform/gtk/local_content_scheme.hpp"

#include <optional>
#include <string>

#include "config/local_content.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/scheme_response.hpp"
#include "window/local_content_request.hpp"

namespace vornik::platform::gtk {
namespace {

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* assets = static_cast<const AssetStore*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // Stays empty when the URI is missing, does not parse or has no host; the core then decides on
  // an empty host.
  std::string host;
  if (const char* uri = webkit_uri_scheme_request_get_uri(request)) {
    OwnedPtr<GUri, g_uri_unref> parsed(g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr));
    if (parsed != nullptr && g_uri_get_host(parsed.get()) != nullptr) {
      host = g_uri_get_host(parsed.get());
    }
  }
  std::optional<LocalContentFile> file = local_content_file(host, path != nullptr ? path : "");
  auto asset = file ? assets->lookup(file->path) : std::nullopt;
  if (!asset) {
    finish_with_error(request, G_IO_ERROR_NOT_FOUND, "not found");
    return;
  }
  // Read before the asset is moved into the stream.
  auto size = static_cast<gint64>(asset->size());
  ObjectPtr<GInputStream> stream = text_stream(std::move(*asset));
  std::string type(file->content_type);
  webkit_uri_scheme_request_finish(request, stream.get(), size, type.c_str());
}

}  // namespace

void register_local_content_scheme(WebKitWebContext* context, const AssetStore& assets) {
  std::string scheme(kLocalContentScheme);
  // The context keeps just the address of `assets`, so the store must outlive the requests served
  // from it.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve,
                                         const_cast<AssetStore*>(&assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
}

}  // namespace vornik::platform::gtk
