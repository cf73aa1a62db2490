/*
 * Acts as an HTTP proxy on the loopback address that never forwards anything: it accepts a CONNECT
 * for whatever host, ends the TLS connection itself with a certificate made for the given hosts,
 * and answers from fixed pages or with one generated attachment. The constructor makes the
 * certificate, binds the socket and starts the accepting thread, which gives each connection a
 * thread of its own. Such a thread sets up the tunnel and the TLS, then serves a single request. A
 * WebKit session is pointed here by use_attachment_server, which takes the proxy's URL and the
 * certificate's PEM text.
 */
#include "attachment_server.hpp"

#include <algorithm>
#include <utility>

#include "support/request_head.hpp"
#include "support/test_certificate.hpp"

namespace vornik::bench {
namespace {

// Has to stay a multiple of eight, since the buffer is made of 64-bit words: 262144 bytes are
// 32768 words.
constexpr std::size_t kChunkBytes = 256 * 1024;

// Blocks until every byte is written; false means that the stream failed on the way, as when the
// client has gone.
bool write_all(GIOStream* stream, const void* bytes, std::size_t size) {
  return g_output_stream_write_all(g_io_stream_get_output_stream(stream), bytes, size, nullptr,
                                   nullptr, nullptr) != FALSE;
}

bool write_text(GIOStream* stream, const std::string& text) {
  return write_all(stream, text.data(), text.size());
}

// "GET /path?query HTTP/1.1" gives "/path".
std::string request_path(const std::string& line) {
  // For "GET /file?x=1 HTTP/1.1" the space is at 3 and the "?" at 9, so five characters from 4 are
  // kept: "/file". A line without a space gives an empty path.
  auto start = line.find(' ');
  if (start == std::string::npos) {
    return {};
  }
  auto end = line.find_first_of(" ?#", start + 1);
  return line.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

// Incompressible bytes, a chunk at a time, so that the whole file is never in memory.
class Bytes {
 public:
  // A xorshift generator: each word comes from the one before, and the state carries over between
  // calls, so successive chunks differ.
  void fill(std::vector<std::uint64_t>* words) {
    for (std::uint64_t& word : *words) {
      state_ ^= state_ << 13;
      state_ ^= state_ >> 7;
      state_ ^= state_ << 17;
      word = state_;
    }
  }

 private:
  // Must not be zero, as shifts and exclusive-ors of zero stay zero. The fixed start gives every
  // download the same bytes.
  std::uint64_t state_ = 0x9e3779b97f4a7c15ULL;
};

}  // namespace

// A failure leaves its text in error_ and returns before the thread starts. The list of hosts must
// not be empty, because at(0) throws on an empty one.
AttachmentServer::AttachmentServer(std::vector<std::string> hosts,
                                   std::map<std::string, std::string> pages, Attachment attachment)
    : hosts_(std::move(hosts)), pages_(std::move(pages)), attachment_(std::move(attachment)) {
  std::string names;
  for (std::size_t i = 0; i < hosts_.size(); ++i) {
    // Hosts "a.test" and "b.test" give "DNS:a.test,DNS:b.test".
    names += (i > 0 ? ",DNS:" : "DNS:") + hosts_[i];
  }
  certificate_ = testing::make_test_certificate("/CN=" + hosts_.at(0), names, &error_);
  if (certificate_ == nullptr) {
    return;
  }
  GError* failure = nullptr;
  listener_ =
      g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &failure);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  // Port 0 lets the system choose a free one, which is read back below once the socket is bound.
  GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
  bool listening = listener_ != nullptr && g_socket_bind(listener_, address, TRUE, &failure) &&
                   g_socket_listen(listener_, &failure);
  g_object_unref(address);
  g_object_unref(loopback);
  if (!listening) {
    error_ = failure != nullptr ? failure->message : "no listening socket";
    g_clear_error(&failure);
    return;
  }
  GSocketAddress* effective = g_socket_get_local_address(listener_, nullptr);
  port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(effective));
  g_object_unref(effective);
  // Started last, when the listener, certificate and port that the threads and callers rely on are
  // in place.
  acceptor_ = std::thread([this] { accept_loop(); });
}

// The acceptor is joined first because it is what adds to threads_; after that the list can be
// walked without the lock. It notices the flag within about 200 ms, but a connection's thread is
// waited for until its answer ends or fails.
AttachmentServer::~AttachmentServer() {
  stopping_ = true;
  if (acceptor_.joinable()) {
    acceptor_.join();
  }
  for (std::thread& thread : threads_) {
    thread.join();
  }
  g_clear_object(&listener_);
  g_clear_object(&certificate_);
}

std::string AttachmentServer::proxy_url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

// Hands out the certificate alone, without its private key; empty when the constructor could not
// make one.
std::string AttachmentServer::certificate_pem() const {
  if (certificate_ == nullptr) {
    return {};
  }
  gchar* pem = nullptr;
  g_object_get(certificate_, "certificate-pem", &pem, nullptr);
  std::string text = pem != nullptr ? pem : "";
  g_free(pem);
  return text;
}

void AttachmentServer::accept_loop() {
  while (!stopping_) {
    // Woken now and then to see whether the server is going.
    if (!g_socket_condition_timed_wait(listener_, G_IO_IN, 200 * 1000, nullptr, nullptr)) {
      continue;
    }
    GSocket* socket = g_socket_accept(listener_, nullptr, nullptr);
    if (socket == nullptr) {
      continue;
    }
    // A tunnel that a browser opens ahead and never uses ends at the timeout.
    g_socket_set_timeout(socket, 10);
    std::lock_guard<std::mutex> hold(threads_lock_);
    // The thread takes over the accepted socket's reference and drops it after the answer.
    // Finished threads stay in the list until the destructor joins them.
    threads_.emplace_back([this, socket] {
      answer(socket);
      g_object_unref(socket);
    });
  }
}

void AttachmentServer::answer(GSocket* socket) {
  GSocketConnection* connection = g_socket_connection_factory_create_connection(socket);
  testing::RequestHead tunnel =
      testing::read_request_head(g_io_stream_get_input_stream(G_IO_STREAM(connection)));
  if (tunnel.first_line.rfind("CONNECT ", 0) != 0) {
    write_text(G_IO_STREAM(connection), "HTTP/1.1 405 Not a tunnel\r\nContent-Length: 0\r\n\r\n");
    g_object_unref(connection);
    return;
  }
  // This goes out in the clear and before the handshake, since the client starts TLS only after
  // the proxy has agreed to the tunnel.
  write_text(G_IO_STREAM(connection), "HTTP/1.1 200 Connection established\r\n\r\n");
  GIOStream* tls = g_tls_server_connection_new(G_IO_STREAM(connection), certificate_, nullptr);
  if (tls != nullptr) {
    // A failed handshake, as when the client refuses the certificate, skips the request but still
    // closes and releases the stream.
    if (g_tls_connection_handshake(G_TLS_CONNECTION(tls), nullptr, nullptr)) {
      serve_request(tls);
    }
    g_io_stream_close(tls, nullptr, nullptr);
    g_object_unref(tls);
  }
  g_object_unref(connection);
}

void AttachmentServer::serve_request(GIOStream* tls) {
  // One request a connection: the client opens another tunnel for the next.
  testing::RequestHead request = testing::read_request_head(g_io_stream_get_input_stream(tls));
  if (!request.complete) {
    return;
  }
  std::string path = request_path(request.first_line);
  // Checked before the pages, so the attachment wins over a page with the same path.
  if (path == attachment_.path) {
    std::string head =
        "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
        "Content-Disposition: attachment; filename=\"" +
        attachment_.file_name +
        "\"\r\nConnection: close\r\nCache-Control: no-store\r\nContent-Length: " +
        std::to_string(attachment_.size) + "\r\n\r\n";
    if (!write_text(tls, head)) {
      return;
    }
    Bytes bytes;
    std::vector<std::uint64_t> words(kChunkBytes / sizeof(std::uint64_t));
    // The last chunk is cut to what is left: 600000 bytes go out as 262144, 262144 and 75712. A
    // size of zero sends only the head.
    for (std::uint64_t left = attachment_.size; left > 0;) {
      bytes.fill(&words);
      std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(left, kChunkBytes));
      if (!write_all(tls, words.data(), size)) {
        return;
      }
      left -= size;
    }
    return;
  }
  auto page = pages_.find(path);
  std::string body = page != pages_.end() ? page->second : "not here";
  write_text(tls, std::string(page != pages_.end() ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                      "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
                      "Cache-Control: no-store\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\n\r\n" + body);
}

// Returns false with the session untouched when the PEM text does not parse. The certificate is
// accepted only for the hosts listed, so they should be the ones the server was built with.
bool use_attachment_server(WebKitNetworkSession* session, const std::string& proxy_url,
                           const std::string& certificate_pem,
                           const std::vector<std::string>& hosts) {
  GTlsCertificate* certificate =
      g_tls_certificate_new_from_pem(certificate_pem.c_str(), -1, nullptr);
  if (certificate == nullptr) {
    return false;
  }
  WebKitNetworkProxySettings* settings =
      webkit_network_proxy_settings_new(proxy_url.c_str(), nullptr);
  webkit_network_session_set_proxy_settings(session, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
  webkit_network_proxy_settings_free(settings);
  for (const std::string& host : hosts) {
    webkit_network_session_allow_tls_certificate_for_host(session, certificate, host.c_str());
  }
  g_object_unref(certificate);
  return true;
}

}  // namespace vornik::bench
