#pragma once

// The service hosts for the engine downloads bench, on loopback: a proxy that a network session
// (or a browser) is pointed at, which answers every tunnel with TLS under a certificate of its
// own and serves a few pages and one large attachment, whose bytes are made as they are sent.
// Every connection is served on a thread of its own, so the process that owns the server may
// block (waiting for a child) while it serves.

#include <gio/gio.h>
#include <webkit/webkit.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vornik::bench {

struct Attachment {
  std::string path;  // "/files/big.bin"
  std::string file_name;
  std::uint64_t size = 0;
};

class AttachmentServer {
 public:
  // `pages` by path; any other path than the attachment's and theirs gets a 404.
  AttachmentServer(std::vector<std::string> hosts, std::map<std::string, std::string> pages,
                   Attachment attachment);
  ~AttachmentServer();
  AttachmentServer(const AttachmentServer&) = delete;
  AttachmentServer& operator=(const AttachmentServer&) = delete;

  // Empty when it could be set up.
  const std::string& error() const { return error_; }
  // "http://127.0.0.1:PORT".
  std::string proxy_url() const;
  // The certificate (no key), for another process to let it pass.
  std::string certificate_pem() const;

 private:
  void accept_loop();
  void answer(GSocket* socket);
  void serve_request(GIOStream* tls);

  std::vector<std::string> hosts_;
  std::map<std::string, std::string> pages_;
  Attachment attachment_;
  GSocket* listener_ = nullptr;
  guint16 port_ = 0;
  GTlsCertificate* certificate_ = nullptr;
  std::string error_;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  // One a connection; all joined before the server goes.
  std::mutex threads_lock_;
  std::vector<std::thread> threads_;
};

// Points the session at the server's proxy and lets its certificate pass for the hosts.
bool use_attachment_server(WebKitNetworkSession* session, const std::string& proxy_url,
                           const std::string& certificate_pem,
                           const std::vector<std::string>& hosts);

}  // namespace vornik::bench
