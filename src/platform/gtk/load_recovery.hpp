#pragma once

// A web view's recovery from failed loads and from a web process that keeps dying, on the
// engine: the view's signals go to the core's recovery, and what it asks for is done here.

#include <webkit/webkit.h>

#include <optional>
#include <string>

#include "page/recovery.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "url/url.hpp"

namespace vornik::platform::gtk {

using vornik::ReloadKind;

class LoadRecovery {
 public:
  // `home_url`: where the notice for a page that left nothing to see leads back to; that page
  // itself when empty.
  LoadRecovery(WebKitWebView* view, std::string home_url);
  ~LoadRecovery();
  LoadRecovery(const LoadRecovery&) = delete;
  LoadRecovery& operator=(const LoadRecovery&) = delete;

  // For a navigation to the program's own pages, whether it may go on; nothing for any other
  // URL. Only the loads this object starts itself go on.
  std::optional<bool> decide_own_page(const url::Url& target);
  // The web process died (not by the program's own hand).
  void process_died();
  void reload(ReloadKind kind);
  // The window refused to go somewhere.
  void after_refusal(bool user_gesture);

 private:
  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, const char* uri,
                                 GError* error, gpointer self);
  static gboolean on_tls_errors(WebKitWebView* view, const char* uri, GTlsCertificate* certificate,
                                GTlsCertificateFlags errors, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_network_changed(GNetworkMonitor* monitor, gboolean available, gpointer self);
  static void on_view_gone(gpointer self, GObject* view);
  static gboolean on_timer(gpointer self);

  void apply(const RecoveryActions& actions);
  void go(const std::string& target, Place place);
  void check_blank(std::string fallback_url);
  void stop_timer();
  Network network() const;
  bool loading() const;

  WebKitWebView* view_;
  GNetworkMonitor* monitor_;
  Recovery recovery_;
  guint timer_ = 0;
  ObjectPtr<GCancellable> cancellable_{g_cancellable_new()};
};

// Reload as the menu asks it of this view.
void reload_view(WebKitWebView* view, ReloadKind kind);

}  // namespace vornik::platform::gtk
