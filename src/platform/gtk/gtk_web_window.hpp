#pragma once

// A GtkApplicationWindow whose whole content is one WebKitWebView.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/app_configuration.hpp"
#include "page/frame_loads.hpp"
#include "platform/gtk/frame_notes.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/load_recovery.hpp"
#include "shell/shell.hpp"

namespace vornik::platform::gtk {

class Bridge;
class DownloadPanelView;
class EngineDownloads;
class KeptStateFile;

struct ActivationTokens;

struct WebViewEnvironment {
  GtkApplication* application;
  // The token of the request being handled, which showing the window uses up.
  ActivationTokens* activation;
  WebKitWebContext* web_context;
  WebKitNetworkSession* network_session;
  Bridge* bridge;
  bool opener_link_listener;
  std::string icon_name;
  const AppConfiguration* config;
  // No GPU: the view composites nothing, so that it needs no software GL.
  bool software_rendering;
  // Where the window keeps its size and zoom between runs; null keeps nothing.
  KeptStateFile* kept_state = nullptr;
  // Where the engine's downloads go; null saves none.
  EngineDownloads* downloads = nullptr;
};

class GtkWebWindow final : public shell::WebWindow {
 public:
  // Made, and shown once it belongs to the application; `on_destroyed` runs when the user
  // closes it.
  GtkWebWindow(shell::WindowSettings settings, const WebViewEnvironment& environment,
               std::function<void()> on_destroyed);
  ~GtkWebWindow() override;
  GtkWebWindow(const GtkWebWindow&) = delete;
  GtkWebWindow& operator=(const GtkWebWindow&) = delete;

  const std::string& label() const override { return settings_.label; }
  void restore() override;
  void show() override;
  void focus() override;
  void evaluate_script(std::string script) override;

  // A window made before the application claimed its name joins it afterwards, and is shown
  // then, with the start's activation token.
  void join_application(GtkApplication* application, std::string& activation_token);

  // Whether the window is on the desktop (minimised counts), rather than not yet or no longer.
  bool shown() const { return alive() && gtk_widget_get_visible(GTK_WIDGET(window_)); }

  GtkWindow* gtk_window() const { return window_; }
  WebKitWebView* web_view() const { return view_; }

 private:
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static void on_destroy(GtkWidget* widget, gpointer self);
  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, const char* uri,
                                 GError* error, gpointer self);
  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason, gpointer self);
  bool decide_navigation(WebKitNavigationPolicyDecision* decision);
  void ask_new_window(WebKitNavigationAction* action);
  enum class ResponseStep { Show, Download, Refuse };
  ResponseStep decide_response(WebKitResponsePolicyDecision* decision);
  static gboolean on_close_request(GtkWindow* window, gpointer self);
  shell::NavigationOrigin origin_of(WebKitNavigationAction* action) const;
  bool alive() const { return window_ != nullptr; }

  void present();

  // The steps of making the window, in their order.
  ObjectPtr<WebKitUserContentManager> make_content(const WebViewEnvironment& environment);
  void make_view(WebKitUserContentManager* content, const WebViewEnvironment& environment);
  void make_window(const WebViewEnvironment& environment);
  void place_page();
  void size_window(KeptStateFile* kept_state);
  void attach_window_features(const WebViewEnvironment& environment);

  shell::WindowSettings settings_;
  ActivationTokens* activation_;
  // The window opens at the size the user left it at, which already allows for its chrome.
  bool kept_size_ = false;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::function<void()> on_destroyed_;
  FrameNotes frames_;
  std::unique_ptr<LoadRecovery> recovery_;
  FrameLoads frame_loads_;
  const AppConfiguration* config_ = nullptr;
  EngineDownloads* downloads_ = nullptr;
  std::unique_ptr<DownloadPanelView> download_panel_;
  // The user chose to stop the downloads: the next close goes on to the page's own question.
  bool stop_downloads_confirmed_ = false;
};

}  // namespace vornik::platform::gtk
