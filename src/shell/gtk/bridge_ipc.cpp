// Long bridge calls: the relay POSTs them to the shell's IPC scheme, and the body is read here
// straight from the request. The scheme serves nothing else, never a document: whatever is not
// a relay's call with its endpoint's secret, from that endpoint's web view and from the origin
// of the document it names, ends in an error without a body.

#include <libsoup/soup.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "shell/gtk/bridge.hpp"
#include "shell/gtk/bridge_wire.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "url/url.hpp"

namespace vornik::shell::gtk {
namespace {

// The line before the parts is small; anything longer is not a relay's.
constexpr std::size_t kMaxHeadLength = 16 * 1024 * 1024;
constexpr std::size_t kChunk = 1 << 20;

void refuse(WebKitURISchemeRequest* request) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "refused");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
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

// Appends what is left of the stream to `out`, growing it only when the reserved room is used.
bool read_rest(GInputStream* stream, std::string& out) {
  for (;;) {
    std::size_t size = out.size();
    std::size_t room = out.capacity() - size;
    if (room == 0) {
      // Full as reserved: most often the stream has ended, and a small read tells without
      // making the string grow.
      char probe[64 * 1024];
      gssize got = g_input_stream_read(stream, probe, sizeof probe, nullptr, nullptr);
      if (got < 0) {
        return false;
      }
      if (got == 0) {
        return true;
      }
      out.append(probe, static_cast<std::size_t>(got));
      continue;
    }
    room = std::max(room, kChunk);
    out.resize(size + room);
    gssize got = g_input_stream_read(stream, out.data() + size, room, nullptr, nullptr);
    if (got < 0) {
      return false;
    }
    out.resize(size + static_cast<std::size_t>(got));
    if (got == 0) {
      return true;
    }
  }
}

// Reads up to the end of the first line; what came after it stays in `rest`.
std::optional<std::string> read_head(GInputStream* stream, std::string& rest) {
  std::string head;
  char buffer[16 * 1024];
  for (;;) {
    gssize got = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
    if (got <= 0) {
      return std::nullopt;
    }
    std::string_view chunk(buffer, static_cast<std::size_t>(got));
    auto end = chunk.find('\n');
    if (end != std::string_view::npos) {
      head.append(chunk.substr(0, end));
      rest.assign(chunk.substr(end + 1));
      return head;
    }
    head.append(chunk);
    if (head.size() > kMaxHeadLength) {
      return std::nullopt;
    }
  }
}

struct Head {
  std::string secret;
  std::string command;
  std::string href;
  std::string args;
  std::vector<std::size_t> parts;
  bool bytes = false;
};

std::optional<Head> parse_head(const std::string& text) {
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) {
    return std::nullopt;
  }
  Head head;
  auto take = [&](const char* key, std::string& into) {
    auto member = json.find(key);
    if (member == json.end() || !member->is_string()) {
      return false;
    }
    into = std::move(member->get_ref<std::string&>());
    return true;
  };
  if (!take("secret", head.secret) || !take("cmd", head.command) || !take("href", head.href)) {
    return std::nullopt;
  }
  auto bytes = json.find("bytes");
  auto parts = json.find("parts");
  if (bytes == json.end() || !bytes->is_boolean() || parts == json.end() || !parts->is_array()) {
    return std::nullopt;
  }
  head.bytes = bytes->get<bool>();
  if (!head.bytes && !take("args", head.args)) {
    return std::nullopt;
  }
  for (const auto& part : *parts) {
    if (!part.is_number_unsigned()) {
      return std::nullopt;
    }
    head.parts.push_back(part.get<std::size_t>());
  }
  return head;
}

// The arguments from what follows the head: raw bytes, or JSON with its parts put in place.
// A lone part, the usual long call, is read straight into its own string.
std::optional<std::variant<nlohmann::json, Bytes>> read_arguments(GInputStream* stream,
                                                                  const Head& head,
                                                                  std::string rest) {
  if (head.bytes) {
    if (!read_rest(stream, rest)) {
      return std::nullopt;
    }
    return std::variant<nlohmann::json, Bytes>(Bytes(rest.begin(), rest.end()));
  }
  auto arguments = nlohmann::json::parse(head.args, nullptr, false);
  if (arguments.is_discarded()) {
    return std::nullopt;
  }
  std::vector<std::string> parts;
  if (head.parts.size() == 1) {
    // At least one byte for each unit.
    rest.reserve(head.parts[0]);
    if (!read_rest(stream, rest) || utf8_length_of_units(rest, head.parts[0]) != rest.size()) {
      return std::nullopt;
    }
    parts.push_back(std::move(rest));
  } else {
    if (!read_rest(stream, rest)) {
      return std::nullopt;
    }
    auto split = split_parts(rest, head.parts);
    if (!split) {
      return std::nullopt;
    }
    std::string().swap(rest);
    parts = std::move(*split);
  }
  if (!put_parts_in_place(arguments, parts)) {
    return std::nullopt;
  }
  return std::variant<nlohmann::json, Bytes>(std::move(arguments));
}

void finish(WebKitURISchemeRequest* request, const std::string& origin, std::string text) {
  auto* owned = new std::string(std::move(text));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), +[](gpointer data) { delete static_cast<std::string*>(data); },
      owned);
  ObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  gint64 length = static_cast<gint64>(g_bytes_get_size(bytes));
  g_bytes_unref(bytes);
  ObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_content_type(response.get(), "text/plain; charset=utf-8");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void Bridge::serve_ipc_request(WebKitURISchemeRequest* request) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin =
      headers != nullptr ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  if (method == nullptr || std::strcmp(method, "POST") != 0 || view == nullptr ||
      origin == nullptr) {
    refuse(request);
    return;
  }
  ObjectPtr<GInputStream> body(webkit_uri_scheme_request_get_http_body(request));
  if (!body) {
    refuse(request);
    return;
  }
  std::string rest;
  auto head_text = read_head(body.get(), rest);
  auto head = head_text ? parse_head(*head_text) : std::nullopt;
  if (!head) {
    refuse(request);
    return;
  }
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  auto endpoint = std::find_if(endpoints_.begin(), endpoints_.end(), [&](const Endpoint* e) {
    return e->content == content && same_secret(e->secret, head->secret);
  });
  // The request's own origin must be that of the document the call names.
  auto page = url::parse(head->href);
  if (endpoint == endpoints_.end() || !page || page.value().origin() != origin) {
    refuse(request);
    return;
  }
  auto arguments = read_arguments(body.get(), *head, std::move(rest));
  body.reset();
  if (!arguments) {
    refuse(request);
    return;
  }
  g_object_ref(request);
  std::string allowed_origin = origin;
  Reply::Sink answer = [request, allowed_origin](bool resolved, const nlohmann::json& value) {
    std::string text = resolved ? "1" : "0";
    text += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    finish(request, allowed_origin, std::move(text));
    g_object_unref(request);
  };
  dispatch((*endpoint)->label, std::move(head->command), head->href, std::move(*arguments),
           std::move(answer));
}

}  // namespace vornik::shell::gtk
