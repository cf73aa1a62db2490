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
constexpr std::size_t kMaxReserve = std::size_t{1} << 31;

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
    // Reads of a bounded size: the string's room is zeroed as it is opened.
    room = std::min(room, kChunk);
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

// Reads up to the end of the next line, starting with what is left in `rest`; what came after
// the line stays in `rest`.
std::optional<std::string> read_line(GInputStream* stream, std::string& rest) {
  std::string line;
  auto end = rest.find('\n');
  if (end != std::string::npos) {
    line = rest.substr(0, end);
    rest.erase(0, end + 1);
    return line;
  }
  line = std::move(rest);
  rest.clear();
  char buffer[16 * 1024];
  for (;;) {
    gssize got = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
    if (got <= 0) {
      return std::nullopt;
    }
    std::string_view chunk(buffer, static_cast<std::size_t>(got));
    end = chunk.find('\n');
    if (end != std::string_view::npos) {
      line.append(chunk.substr(0, end));
      rest.assign(chunk.substr(end + 1));
      return line;
    }
    line.append(chunk);
    if (line.size() > kMaxHeadLength) {
      return std::nullopt;
    }
  }
}

// What each request's body starts with: the transfer's name, the piece's place in it and
// whether it is the last.
struct Line {
  std::string transfer;
  std::uint64_t seq = 0;
  bool last = false;
};

std::optional<Line> parse_line(const std::string& text) {
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) {
    return std::nullopt;
  }
  auto transfer = json.find("transfer");
  auto seq = json.find("seq");
  auto last = json.find("last");
  if (transfer == json.end() || !transfer->is_string() ||
      transfer->get_ref<const std::string&>().size() != 32 || seq == json.end() ||
      !seq->is_number_unsigned() || last == json.end() || !last->is_boolean()) {
    return std::nullopt;
  }
  return Line{transfer->get<std::string>(), seq->get<std::uint64_t>(), last->get<bool>()};
}

// The arguments from the text after the head: raw bytes, or JSON with its parts put in place.
std::optional<std::variant<nlohmann::json, Bytes>> take_arguments(const CallHead& head,
                                                                  std::string body) {
  if (head.bytes) {
    return std::variant<nlohmann::json, Bytes>(Bytes(body.begin(), body.end()));
  }
  auto arguments = nlohmann::json::parse(head.args, nullptr, false);
  if (arguments.is_discarded()) {
    return std::nullopt;
  }
  std::vector<std::string> parts;
  if (head.parts.size() == 1) {
    // The usual long call: the body is its one part, already in a string of its own.
    if (utf8_length_of_units(body, head.parts[0]) != body.size()) {
      return std::nullopt;
    }
    parts.push_back(std::move(body));
  } else {
    auto split = split_parts(body, head.parts);
    if (!split) {
      return std::nullopt;
    }
    std::string().swap(body);
    parts = std::move(*split);
  }
  if (!put_parts_in_place(arguments, parts)) {
    return std::nullopt;
  }
  return std::variant<nlohmann::json, Bytes>(std::move(arguments));
}

void allow_secret_header(WebKitURISchemeRequest* request, const std::string& origin) {
  ObjectPtr<GInputStream> stream(g_memory_input_stream_new());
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

// More pieces than this ahead of their turn, or a call older than this, is given up on.
constexpr std::size_t kMaxEarlyPieces = 16;
constexpr gint64 kStaleAfterUs = 60 * G_USEC_PER_SEC;
constexpr std::size_t kRememberDropped = 64;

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
  std::string rest;
  auto line_text = read_line(stream.get(), rest);
  auto line = line_text ? parse_line(*line_text) : std::nullopt;
  if (!line) {
    refuse(request);
    return;
  }
  if (std::find(dropped_.begin(), dropped_.end(), line->transfer) != dropped_.end()) {
    refuse(request);
    return;
  }
  drop_stale_transfers();

  auto it = transfers_.find(line->transfer);
  if (it == transfers_.end()) {
    Transfer fresh;
    fresh.endpoint = *endpoint;
    fresh.origin = origin;
    fresh.started_us = g_get_monotonic_time();
    it = transfers_.emplace(line->transfer, std::move(fresh)).first;
  }
  Transfer& transfer = it->second;
  bool fits = transfer.endpoint == *endpoint && transfer.origin == origin &&
              !(line->last && transfer.last_seq) &&
              (!transfer.last_seq || line->seq < *transfer.last_seq) &&
              take_piece(transfer, line->seq, stream.get(), std::move(rest));
  stream.reset();
  if (!fits || (transfer.last_seq && transfer.next_seq > *transfer.last_seq + 1)) {
    refuse(request);
    drop_transfer(line->transfer);
    return;
  }
  if (line->last) {
    transfer.last_seq = line->seq;
    transfer.waiting = request;
    g_object_ref(request);
  } else {
    finish(request, origin, std::string());
  }
  if (!transfer.head || !transfer.last_seq || transfer.next_seq != *transfer.last_seq + 1) {
    return;
  }

  Transfer whole = std::move(transfer);
  transfers_.erase(it);
  auto arguments = take_arguments(*whole.head, std::move(whole.body));
  if (!arguments) {
    refuse(whole.waiting);
    g_object_unref(whole.waiting);
    return;
  }
  Reply::Sink answer = [waiting = whole.waiting, origin = whole.origin](
                           bool resolved, const nlohmann::json& value) {
    std::string text = resolved ? "1" : "0";
    text += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    finish(waiting, origin, std::move(text));
    g_object_unref(waiting);
  };
  dispatch(whole.endpoint->label, std::move(whole.head->command), whole.head->href,
           std::move(*arguments), std::move(answer));
}

bool Bridge::take_piece(Transfer& transfer, std::uint64_t seq, GInputStream* stream,
                        std::string rest) {
  if (seq < transfer.next_seq || transfer.early.count(seq) != 0) {
    return false;
  }
  if (seq > transfer.next_seq) {
    if (transfer.early.size() >= kMaxEarlyPieces || !read_rest(stream, rest)) {
      return false;
    }
    transfer.early.emplace(seq, std::move(rest));
    return true;
  }
  if (seq == 0) {
    auto head_text = read_line(stream, rest);
    auto head = head_text ? parse_call_head(*head_text) : std::nullopt;
    // The request's own origin must be that of the document the call names.
    auto page = head ? url::parse(head->href) : url::parse("");
    if (!head || !page || page.value().origin() != transfer.origin) {
      return false;
    }
    if (!head->bytes && head->parts.size() == 1) {
      // At least one byte for each unit: the lone part then rarely has to move.
      transfer.body.reserve(std::min<std::size_t>(head->parts[0], kMaxReserve));
    }
    transfer.head = std::move(*head);
  }
  // In its turn: straight into the body, and the pieces that waited for it after it.
  transfer.body.append(rest);
  if (!read_rest(stream, transfer.body)) {
    return false;
  }
  for (++transfer.next_seq; !transfer.early.empty(); ++transfer.next_seq) {
    auto first = transfer.early.begin();
    if (first->first != transfer.next_seq) {
      break;
    }
    transfer.body.append(first->second);
    transfer.early.erase(first);
  }
  return true;
}

void Bridge::drop_transfer(const std::string& id) {
  auto it = transfers_.find(id);
  if (it != transfers_.end()) {
    if (it->second.waiting != nullptr) {
      refuse(it->second.waiting);
      g_object_unref(it->second.waiting);
    }
    transfers_.erase(it);
  }
  dropped_.push_back(id);
  if (dropped_.size() > kRememberDropped) {
    dropped_.pop_front();
  }
}

void Bridge::drop_stale_transfers() {
  // A document that went away in the middle of a call leaves its pieces behind.
  gint64 now = g_get_monotonic_time();
  std::vector<std::string> stale;
  for (const auto& [id, transfer] : transfers_) {
    if (now - transfer.started_us > kStaleAfterUs) {
      stale.push_back(id);
    }
  }
  for (const auto& id : stale) {
    drop_transfer(id);
  }
}

void Bridge::forget_transfers(const Endpoint* endpoint) {
  std::vector<std::string> gone;
  for (const auto& [id, transfer] : transfers_) {
    if (transfer.endpoint == endpoint) {
      gone.push_back(id);
    }
  }
  for (const auto& id : gone) {
    drop_transfer(id);
  }
}

}  // namespace vornik::shell::gtk
