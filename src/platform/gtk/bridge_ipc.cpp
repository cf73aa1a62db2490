// Long bridge calls: the relay POSTs them to the shell's IPC scheme, and the body is read here
// straight from the request, as far as the core's transfers ask for it. The scheme serves
// nothing else, never a document: whatever is not a relay's call with its endpoint's secret,
// from that endpoint's web view and from the origin of the document it names, ends in an error
// without a body.

#include <libsoup/soup.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "bridge/byte_source.hpp"
#include "platform/gtk/bridge.hpp"
#include "platform/gtk/bridge_names.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/scheme_response.hpp"

namespace vornik::platform::gtk {
namespace {

void refuse(WebKitURISchemeRequest* request) {
  finish_with_error(request, G_IO_ERROR_PERMISSION_DENIED, "refused");
}

bool same_secret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return difference == 0;
}

class StreamSource final : public bridge::ByteSource {
 public:
  explicit StreamSource(GInputStream* stream) : stream_(stream) {}
  std::optional<std::size_t> read(char* into, std::size_t room) override {
    gssize got = g_input_stream_read(stream_, into, room, nullptr, nullptr);
    if (got < 0) {
      return std::nullopt;
    }
    return static_cast<std::size_t>(got);
  }

 private:
  GInputStream* stream_;
};

void allow_secret_header(WebKitURISchemeRequest* request, const std::string& origin) {
  ObjectPtr<GInputStream> stream = text_stream(std::string());
  ObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), 0));
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin.c_str());
  soup_message_headers_append(headers, "Access-Control-Allow-Methods", "POST");
  soup_message_headers_append(headers, "Access-Control-Allow-Headers", kBridgeSecretHeader);
  soup_message_headers_append(headers, "Access-Control-Max-Age", "600");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void finish(WebKitURISchemeRequest* request, const std::string& origin, std::string text) {
  auto length = static_cast<gint64>(text.size());
  ObjectPtr<GInputStream> stream = text_stream(std::move(text));
  ObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_content_type(response.get(), "text/plain; charset=utf-8");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Finishes the request as the transfers decide, now or when its call is answered.
bridge::Responder responder(WebKitURISchemeRequest* request, std::string origin) {
  g_object_ref(request);
  return bridge::Responder([request, origin = std::move(origin)](std::optional<std::string> text) {
    if (text) {
      finish(request, origin, std::move(*text));
    } else {
      refuse(request);
    }
    g_object_unref(request);
  });
}

}  // namespace

void Bridge::serve_ipc_request(WebKitURISchemeRequest* request) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin =
      headers != nullptr ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  if (method != nullptr && std::strcmp(method, "OPTIONS") == 0 && origin != nullptr) {
    // The secret's header makes the engine ask first; the answer grants nothing by itself.
    allow_secret_header(request, origin);
    return;
  }
  if (method == nullptr || std::strcmp(method, "POST") != 0 || view == nullptr ||
      origin == nullptr) {
    refuse(request);
    return;
  }
  // The body is read only for a request that knows an endpoint's secret. (Reading some bodies,
  // such as a Blob's, brings the engine down: no page may make this side read one.)
  const char* secret = soup_message_headers_get_one(headers, kBridgeSecretHeader);
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  auto endpoint = std::find_if(endpoints_.begin(), endpoints_.end(), [&](const Endpoint* e) {
    return secret != nullptr && e->content == content && same_secret(e->secret, secret);
  });
  if (endpoint == endpoints_.end()) {
    refuse(request);
    return;
  }
  ObjectPtr<GInputStream> stream(webkit_uri_scheme_request_get_http_body(request));
  if (!stream) {
    refuse(request);
    return;
  }
  StreamSource body(stream.get());
  transfers_.take(bridge::PieceSender{*endpoint, (*endpoint)->label, origin}, body,
                  responder(request, origin), std::chrono::steady_clock::now());
}

}  // namespace vornik::platform::gtk
