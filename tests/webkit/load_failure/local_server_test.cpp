// Failures that need a server: a closed port on this machine, a server that comes up later and
// one whose certificate no authority signed. No name resolution is needed for 127.0.0.1, so the
// window's recovery is driven here in a web view of its own, with the notice page's scheme.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "notice_shown.hpp"
#include "page/notice_texts.hpp"
#include "platform/gtk/load_recovery.hpp"
#include "platform/gtk/notice_scheme.hpp"
#include "support/test_certificate.hpp"
#include "support/webkit_helpers.hpp"

namespace vornik {
namespace {

using namespace std::chrono_literals;
using testing::evaluate_json;
using testing::json_quoted;
using testing::run_for;
using testing::run_until;

// Listens on 127.0.0.1 at a port of its own; answers plain HTTP, or TLS with a certificate
// that no authority signed, and counts the connections it took.
class LocalServer {
 public:
  enum class Kind { Http, UntrustedTls };

  // On this port, or on one of its own for 0.
  explicit LocalServer(Kind kind, guint16 port = 0)
      : kind_(kind), service_(g_socket_service_new()) {
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, port);
    GSocketAddress* effective = nullptr;
    g_socket_listener_add_address(G_SOCKET_LISTENER(service_), address, G_SOCKET_TYPE_STREAM,
                                  G_SOCKET_PROTOCOL_TCP, nullptr, &effective, nullptr);
    port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(effective));
    g_object_unref(effective);
    g_object_unref(address);
    g_object_unref(loopback);
    if (kind_ == Kind::UntrustedTls) {
      certificate_ = make_certificate();
    }
    g_signal_connect(service_, "incoming", G_CALLBACK(on_incoming), this);
  }

  ~LocalServer() {
    g_socket_service_stop(service_);
    g_socket_listener_close(G_SOCKET_LISTENER(service_));
    g_object_unref(service_);
    g_clear_object(&certificate_);
  }

  guint16 port() const { return port_; }

  std::string url() const {
    return std::string(kind_ == Kind::Http ? "http" : "https") +
           "://127.0.0.1:" + std::to_string(port_) + "/";
  }
  int connections() const { return connections_; }
  const std::string& error() const { return error_; }

 private:
  GTlsCertificate* make_certificate() {
    return testing::make_test_certificate("/CN=127.0.0.1", "IP:127.0.0.1", &error_);
  }

  static gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*,
                              gpointer self) {
    auto* server = static_cast<LocalServer*>(self);
    ++server->connections_;
    if (server->kind_ == Kind::UntrustedTls) {
      GIOStream* tls =
          g_tls_server_connection_new(G_IO_STREAM(connection), server->certificate_, nullptr);
      if (tls != nullptr) {
        // The client gives up on the certificate; the handshake's end is all there is.
        g_tls_connection_handshake_async(
            G_TLS_CONNECTION(tls), G_PRIORITY_DEFAULT, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer) {
              g_tls_connection_handshake_finish(G_TLS_CONNECTION(source), result, nullptr);
              g_object_unref(source);
            },
            nullptr);
      }
      return TRUE;
    }
    // Enough of HTTP for one page: read the request's first piece, answer, close.
    char request[4096];
    GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
    (void)g_input_stream_read(in, request, sizeof request, nullptr, nullptr);
    static const char kAnswer[] =
        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
        "Content-Length: 31\r\n\r\n<title>up</title><p>service up";
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
    g_output_stream_write_all(out, kAnswer, sizeof kAnswer - 1, nullptr, nullptr, nullptr);
    g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
    return TRUE;
  }

  Kind kind_;
  GSocketService* service_;
  guint16 port_ = 0;
  GTlsCertificate* certificate_ = nullptr;
  int connections_ = 0;
  std::string error_;
};

class LocalServerFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    WebKitWebContext* context = webkit_web_context_get_default();
    platform::gtk::register_notice_scheme(context);
    view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    window = gtk_window_new();
    gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
    gtk_window_present(GTK_WINDOW(window));
    record_loads();
    recovery = std::make_unique<platform::gtk::LoadRecovery>(view, "");
    // As the program's window asks it first about every navigation.
    g_signal_connect(
        view, "decide-policy",
        G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                       WebKitPolicyDecisionType type, gpointer self) -> gboolean {
          if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
            return FALSE;
          }
          WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
              WEBKIT_NAVIGATION_POLICY_DECISION(decision));
          auto target =
              url::parse(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
          auto* fixture = static_cast<LocalServerFailure*>(self);
          auto own = target ? fixture->recovery->decide_own_page(target.value()) : std::nullopt;
          if (own && !*own) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
          }
          return FALSE;
        }),
        this);
  }

  void TearDown() override {
    recovery.reset();
    gtk_window_destroy(GTK_WINDOW(window));
  }

  // What the engine reported, in order, for a failure's message: ahead of the recovery, which
  // stops the certificate signal once it has handled it.
  void record_loads() {
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), this);
    g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_errors), this);
  }

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    static const char* const kEvents[] = {"started", "redirected", "committed", "finished"};
    const char* uri = webkit_web_view_get_uri(view);
    static_cast<LocalServerFailure*>(self)->loads +=
        std::string(kEvents[event]) + " " + (uri != nullptr ? uri : "") + "\n";
  }

  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error,
                                 gpointer self) {
    static_cast<LocalServerFailure*>(self)->loads +=
        std::string("failed ") + (uri != nullptr ? uri : "") + ": " +
        g_quark_to_string(error->domain) + " " + std::to_string(error->code) + " " +
        error->message + "\n";
    return FALSE;
  }

  static gboolean on_tls_errors(WebKitWebView*, const char* uri, GTlsCertificate*,
                                GTlsCertificateFlags errors, gpointer self) {
    static_cast<LocalServerFailure*>(self)->loads += std::string("certificate refused ") +
                                                     (uri != nullptr ? uri : "") + ": flags " +
                                                     std::to_string(errors) + "\n";
    return FALSE;
  }

  // The view's state now, after the loads so far, for a failure's message.
  std::string state() {
    const char* uri = webkit_web_view_get_uri(view);
    return loads + "now at " + (uri != nullptr ? uri : "(none)") +
           (webkit_web_view_is_loading(view) ? ", loading" : ", not loading") + ", document " +
           evaluate_json(view, "return document.readyState;", 2s).value_or("not answering");
  }

  bool showing_notice(const std::string& cause = "") {
    return testing::showing_notice(view, cause);
  }

  std::optional<std::string> notice() {
    return evaluate_json(view,
                         "const text = id => document.getElementById(id).textContent;"
                         "return [document.body.dataset.cause, text('reason'),"
                         "        text('countdown')];");
  }

  WebKitWebView* view = nullptr;
  GtkWidget* window = nullptr;
  std::unique_ptr<platform::gtk::LoadRecovery> recovery;
  std::string loads;
};

TEST_F(LocalServerFailure, ClosedPortThenTheServiceComesUpAndLoadsByItself) {
  // A port that was free a moment ago, and is closed now.
  guint16 port = LocalServer(LocalServer::Kind::Http).port();
  std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
  webkit_web_view_load_uri(view, url.c_str());
  ASSERT_TRUE(run_until([&] { return showing_notice(); })) << state();
  EXPECT_EQ(notice(), "[\"no-answer\"," + json_quoted(notice_texts::kNoAnswer) + "," +
                          json_quoted(std::string(notice_texts::kTryingAgainBefore) + "2" +
                                      std::string(notice_texts::kTryingAgainAfter)) +
                          "]");
  // Up 3 s after the first failure: the attempt at 2 s still fails, the one at 6 s loads it.
  run_for(3s);
  LocalServer server(LocalServer::Kind::Http, port);
  ASSERT_EQ(server.url(), url);
  ASSERT_TRUE(run_until(
      [&] {
        const char* uri = webkit_web_view_get_uri(view);
        return uri != nullptr && uri == url && !webkit_web_view_is_loading(view);
      },
      8s))
      << "the service did not load by itself within the schedule";
  EXPECT_EQ(evaluate_json(view, "return [document.title, history.length];"), "[\"up\",1]");
  // Nothing tries on once it has loaded.
  int served = server.connections();
  run_for(3s);
  EXPECT_EQ(server.connections(), served);
}

TEST_F(LocalServerFailure, UntrustedCertificateIsNotSecureAndNeverRetriedByItself) {
  LocalServer server(LocalServer::Kind::UntrustedTls);
  ASSERT_TRUE(server.error().empty()) << server.error();
  webkit_web_view_load_uri(view, server.url().c_str());
  // Now and then the engine reports the refusal as a connection that gave up instead; that
  // notice tries again by itself, and the attempt meets the certificate.
  ASSERT_TRUE(run_until([&] { return showing_notice("not-secure"); })) << state();
  EXPECT_EQ(notice(), "[\"not-secure\"," + json_quoted(notice_texts::kNotSecure) + ",\"\"]");
  EXPECT_EQ(evaluate_json(view, "return document.getElementById('detail').textContent;"),
            "\"Unacceptable TLS certificate: issuer not trusted\"");
  int tried = server.connections();
  EXPECT_GE(tried, 1);
  run_for(5s);
  EXPECT_EQ(server.connections(), tried) << "tried again by itself";
  // No way past the certificate: trying again ends on the same notice.
  ASSERT_TRUE(evaluate_json(view, "document.getElementById('retry').click(); return 1;"));
  ASSERT_TRUE(run_until([&] { return server.connections() > tried; }, 3s)) << state();
  ASSERT_TRUE(run_until([&] { return showing_notice("not-secure"); })) << state();
}

}  // namespace
}  // namespace vornik
