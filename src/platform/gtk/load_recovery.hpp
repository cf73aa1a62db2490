#pragma once

// A web view's recovery from failed loads and from a web process that keeps dying: the
// program's own notice page in place of the engine's error text, trying again by itself when
// the failure allows it, and Reload from the menu.

#include <webkit/webkit.h>

#include <optional>
#include <string>

#include "page/load_failure.hpp"
#include "url/url.hpp"

namespace vornik::platform::gtk {

enum class ReloadKind { Normal, BypassCache };

class LoadRecovery {
 public:
  // `home_url`: where the notice for a page that left nothing to see leads back to; that page
  // itself when empty.
  explicit LoadRecovery(WebKitWebView* view, std::string home_url = "");
  ~LoadRecovery();
  LoadRecovery(const LoadRecovery&) = delete;
  LoadRecovery& operator=(const LoadRecovery&) = delete;

  // For a navigation to the program's own pages, whether it may go on; nothing for any other
  // URL. Only the loads this object starts itself go on.
  std::optional<bool> decide_own_page(const url::Url& target);
  // The web process died again straight after a reload: the notice page for what it showed.
  void show_crashed();
  // The web process died once: the page again, or the page the notice stands for.
  void reload_after_crash();
  void reload(ReloadKind kind);
  // The window refused to go somewhere: a page left with nothing to show is left for the one
  // before, or for the notice page when there is none.
  void after_refusal(bool user_gesture);

 private:
  struct Failure {
    std::string url;
    FailureDecision decision;
    int attempt;
    std::string detail;
  };
  enum class Via { CurrentDocument, NewLoad };

  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, const char* uri,
                                 GError* error, gpointer self);
  static gboolean on_tls_errors(WebKitWebView* view, const char* uri, GTlsCertificate* certificate,
                                GTlsCertificateFlags errors, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_network_changed(GNetworkMonitor* monitor, gboolean available, gpointer self);
  static void on_view_gone(gpointer self, GObject* view);
  static gboolean on_timer(gpointer self);

  void failed(const std::string& uri, LoadError error, std::string detail);
  void show(Via via);
  void try_again(Via via);
  void stop_timer();
  // `fallback_url` stands for the page when none has been shown.
  void leave_if_blank(std::string fallback_url);
  void leave_blank_page(const std::string& fallback_url);
  Network network() const;

  WebKitWebView* view_;
  GNetworkMonitor* monitor_;
  std::optional<Failure> failure_;
  // The document now shown is the notice page.
  bool showing_notice_ = false;
  // The address of the document now shown.
  std::string committed_url_;
  // A notice page load of ours is on its way.
  bool notice_pending_ = false;
  guint timer_ = 0;
  GCancellable* cancellable_;
  // Going back from a blank page, or to the notice page, is on its way.
  bool leaving_ = false;
  // When the window last went back from a blank page, and from which.
  gint64 last_back_us_ = 0;
  std::string left_url_;
  bool went_back_ = false;
  std::string home_url_;
};

// Reload as the menu asks it of this view.
void reload_view(WebKitWebView* view, ReloadKind kind);

}  // namespace vornik::platform::gtk
