// Long bridge calls: the relay POSTs them to the shell's IPC scheme. The core's admission
// decides from the request alone whether it is answered as a preflight, read or refused; a
// request it reads has its body read straight from the engine, as far as the core's transfers
// ask for it. The scheme serves nothing else, never a document.

#include <libsoup/soup.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/byte_source.hpp"
#include "bridge/long_road_admission.hpp"
#include "platform/gtk/bridge.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/scheme_response.hpp"

namespace vornik::platform::gtk {
namespace {

// Ends the request with an I/O error instead of a response. A scheme request is finished once, so
// callers return straight after this.
void refuse(WebKitURISchemeRequest* request) {
  finish_with_error(request, G_IO_ERROR_PERMISSION_DENIED, "refused");
}

// Lends the request body to the transfers as blocking reads. The stream is borrowed: it belongs to
// a local of serve_ipc_request, so this object must not be used after that function returns.
class StreamSource final : public bridge::ByteSource {
 public:
  explicit StreamSource(GInputStream* stream) : stream_(stream) {}
  std::optional<std::size_t> read(char* into, std::size_t room) override {
    gssize got = g_input_stream_read(stream_, into, room, nullptr, nullptr);
    // GIO gives -1 for a failed read and 0 at the end of the body, so a failure becomes an empty
    // optional and the end a read of zero bytes. The test must come before the cast, which would
    // turn -1 into a huge size.
    if (got < 0) {
      return std::nullopt;
    }
    return static_cast<std::size_t>(got);
  }

 private:
  GInputStream* stream_;
};

using RequestPtr = ObjectPtr<WebKitURISchemeRequest>;

// Copies the headers in the order they were given, with a repeated name kept as separate entries.
// A request without headers gives an empty list.
bridge::HttpHeaders headers_of(WebKitURISchemeRequest* request) {
  bridge::HttpHeaders headers;
  if (SoupMessageHeaders* given = webkit_uri_scheme_request_get_http_headers(request)) {
    soup_message_headers_foreach(
        given,
        +[](const char* name, const char* value, gpointer into) {
          static_cast<bridge::HttpHeaders*>(into)->emplace_back(name, value);
        },
        &headers);
  }
  return headers;
}

// Without a text this sends the headers over an empty body and names no content type, as a
// preflight needs. An empty text is still an answer and gets its type.
void answer(WebKitURISchemeRequest* request, const bridge::HttpHeaders& headers,
            std::optional<std::string> text) {
  // The length has to be read before the next line moves the text away.
  auto length = text ? static_cast<gint64>(text->size()) : 0;
  ObjectPtr<GInputStream> stream = text_stream(text ? std::move(*text) : std::string());
  ObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
  if (text) {
    std::string type(bridge::kLongRoadAnswerType);
    webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  }
  // The response takes these headers over when they are set, so they are not freed here.
  SoupMessageHeaders* sent = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) {
    soup_message_headers_append(sent, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), sent);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Finishes the request as the transfers decide, now or when its call is answered.
bridge::Responder responder(WebKitURISchemeRequest* request, bridge::HttpHeaders headers) {
  // The call may be answered after the scheme handler has returned, so the closure keeps its own
  // reference to the request. Copies of the closure share that one reference.
  auto held = std::make_shared<RequestPtr>(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)));
  return bridge::Responder([held, headers = std::move(headers)](std::optional<std::string> text) {
    if (text) {
      answer(held->get(), headers, std::move(text));
    } else {
      refuse(held->get());
    }
  });
}

}  // namespace

void Bridge::serve_ipc_request(WebKitURISchemeRequest* request) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  bridge::LongRoadRequest asked{
      method != nullptr ? method : "", uri != nullptr ? uri : "", headers_of(request),
      view != nullptr ? webkit_web_view_get_user_content_manager(view) : nullptr};
  // Filled in the order of endpoints_, because the decision names its endpoint by position.
  // Skipping or sorting entries here would make the lookup below pick another endpoint's label.
  std::vector<bridge::LongRoadEndpoint> known;
  known.reserve(endpoints_.size());
  for (const Endpoint* endpoint : endpoints_) {
    known.push_back({endpoint->content, endpoint->secret});
  }
  bridge::LongRoadDecision decision = bridge::admit_long_road(asked, known);
  switch (decision.answer) {
    case bridge::LongRoadAnswer::Refuse:
      refuse(request);
      return;
    case bridge::LongRoadAnswer::Preflight:
      answer(request, decision.headers, std::nullopt);
      return;
    case bridge::LongRoadAnswer::Read:
      break;
  }
  ObjectPtr<GInputStream> stream(webkit_uri_scheme_request_get_http_body(request));
  if (!stream) {
    refuse(request);
    return;
  }
  Endpoint* endpoint = endpoints_[decision.endpoint];
  StreamSource body(stream.get());
  // The body is read only while this call runs, but the responder may fire later. The endpoint's
  // address names the sender, and the bridge passes the same address to the transfers when an
  // endpoint goes.
  transfers_.take(bridge::PieceSender{endpoint, endpoint->label, std::move(decision.origin)}, body,
                  responder(request, std::move(decision.headers)),
                  std::chrono::steady_clock::now());
}

}  // namespace vornik::platform::gtk
