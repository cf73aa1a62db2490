/*
 * Runs a small HTTP proxy on a loopback port that ends TLS itself, so a web view gets one fixed
 * page whatever path it asks for. The constructor makes the certificate and starts listening, and
 * serve() then points a view's network session at the port. Accepted connections arrive through
 * GLib's main loop, and each is handed to a thread that runs answer() with blocking reads and
 * writes. Those threads share the certificate and the page text, so the destructor waits for them.
 */
#include "service_host_server.hpp"

#include <utility>

#include "support/request_head.hpp"
#include "support/test_certificate.hpp"

namespace vornik::testing {
namespace {

bool write_all(GIOStream* stream, const std::string& text) {
  return g_output_stream_write_all(g_io_stream_get_output_stream(stream), text.data(), text.size(),
                                   nullptr, nullptr, nullptr) != FALSE;
}

}  // namespace

ServiceHostServer::ServiceHostServer(std::vector<std::string> hosts, std::string html)
    : hosts_(std::move(hosts)), html_(std::move(html)) {
  std::string names;
  for (std::size_t i = 0; i < hosts_.size(); ++i) {
    // Builds the certificate's alternative names: hosts a.test and b.test give
    // "DNS:a.test,DNS:b.test".
    names += (i > 0 ? ",DNS:" : "DNS:") + hosts_[i];
  }
  // The first host is also the common name; at() throws on an empty host list.
  certificate_ = testing::make_test_certificate("/CN=" + hosts_.at(0), names, &error_);
  GError* failure = nullptr;

  service_ = g_socket_service_new();
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  // Port 0 lets the system pick a free port; the effective address tells which one, for serve() to
  // put in the proxy URL.
  GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
  GSocketAddress* effective = nullptr;
  if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service_), address, G_SOCKET_TYPE_STREAM,
                                     G_SOCKET_PROTOCOL_TCP, nullptr, &effective, &failure)) {
    error_ = failure != nullptr ? failure->message : "no listening socket";
    g_clear_error(&failure);
  } else {
    port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(effective));
    g_object_unref(effective);
  }
  g_object_unref(address);
  g_object_unref(loopback);
  g_signal_connect(service_, "incoming", G_CALLBACK(on_incoming), this);
  g_socket_service_start(service_);
}

// Stopping the service first keeps on_incoming from adding threads during the loop. The joins come
// before the certificate is released because answer() still uses it.
ServiceHostServer::~ServiceHostServer() {
  g_socket_service_stop(service_);
  g_socket_listener_close(G_SOCKET_LISTENER(service_));
  g_object_unref(service_);
  for (std::thread& thread : threads_) {
    thread.join();
  }
  g_clear_object(&certificate_);
}

void ServiceHostServer::serve(WebKitWebView* view) {
  WebKitNetworkSession* session = webkit_web_view_get_network_session(view);
  std::string proxy = "http://127.0.0.1:" + std::to_string(port_);
  WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy.c_str(), nullptr);
  webkit_network_session_set_proxy_settings(session, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
  webkit_network_proxy_settings_free(settings);
  for (const std::string& host : hosts_) {
    webkit_network_session_allow_tls_certificate_for_host(session, certificate_, host.c_str());
  }
}

gboolean ServiceHostServer::on_incoming(GSocketService*, GSocketConnection* connection, GObject*,
                                        gpointer self) {
  auto* server = static_cast<ServiceHostServer*>(self);
  // Each tunnel in a thread of its own, so that the window's own loop runs on; a tunnel that
  // is never used ends at the timeout.
  g_socket_set_timeout(g_socket_connection_get_socket(connection), 5);
  // The thread outlives this handler, so it holds its own reference and drops it when answer()
  // returns.
  g_object_ref(connection);
  std::lock_guard<std::mutex> hold(server->threads_lock_);
  server->threads_.emplace_back([server, connection] {
    server->answer(connection);
    g_object_unref(connection);
  });
  return TRUE;
}

void ServiceHostServer::answer(GSocketConnection* connection) {
  std::string tunnel =
      read_request_head(g_io_stream_get_input_stream(G_IO_STREAM(connection))).first_line;
  // rfind at position 0 is a prefix test. Without a certificate there is no TLS to offer, so even
  // a proper tunnel request gets the 405.
  if (tunnel.rfind("CONNECT ", 0) != 0 || certificate_ == nullptr) {
    write_all(G_IO_STREAM(connection), "HTTP/1.1 405 Not a tunnel\r\nContent-Length: 0\r\n\r\n");
    return;
  }
  // Sent in plain text before the TLS object exists: the client starts its handshake only after
  // this reply.
  write_all(G_IO_STREAM(connection), "HTTP/1.1 200 Connection established\r\n\r\n");
  GIOStream* tls = g_tls_server_connection_new(G_IO_STREAM(connection), certificate_, nullptr);
  if (tls == nullptr) {
    return;
  }
  if (g_tls_connection_handshake(G_TLS_CONNECTION(tls), nullptr, nullptr)) {
    // One request a connection: each page is small.
    if (!read_request_head(g_io_stream_get_input_stream(tls)).first_line.empty()) {
      // size() counts bytes, as Content-Length requires, so UTF-8 text beyond ASCII is measured
      // correctly.
      std::string page =
          "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
          "Cache-Control: no-store\r\nContent-Length: " +
          std::to_string(html_.size()) + "\r\n\r\n" + html_;
      write_all(tls, page);
    }
    g_io_stream_close(tls, nullptr, nullptr);
  }
  g_object_unref(tls);
}

}  // namespace vornik::testing
