#pragma once

// Pages of the service hosts for the real program window, with no name resolution: a proxy on
// 127.0.0.1 that the window's network session is pointed at, which answers every tunnel with
// TLS under a certificate of its own (allowed for those hosts in the session) and one page.

#include <gio/gio.h>
#include <webkit/webkit.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vornik::testing {

class ServiceHostServer {
 public:
  // `html` is what every path of every host gets.
  ServiceHostServer(std::vector<std::string> hosts, std::string html);
  ~ServiceHostServer();
  ServiceHostServer(const ServiceHostServer&) = delete;
  ServiceHostServer& operator=(const ServiceHostServer&) = delete;

  // Empty when it could not be set up.
  const std::string& error() const { return error_; }
  // Points the view's network session here and lets its certificate pass for the hosts.
  void serve(WebKitWebView* view);

 private:
  static gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*,
                              gpointer self);
  void answer(GSocketConnection* connection);

  std::vector<std::string> hosts_;
  std::string html_;
  GSocketService* service_ = nullptr;
  guint16 port_ = 0;
  GTlsCertificate* certificate_ = nullptr;
  std::string error_;
  // One a tunnel; all joined before this object goes.
  std::mutex threads_lock_;
  std::vector<std::thread> threads_;
};

}  // namespace vornik::testing
