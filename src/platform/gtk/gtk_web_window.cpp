/*
 * Builds one window around a web view and carries it from its first load to its close. The
 * constructor makes the scripts, the view and the window in turn; join_application ties the window
 * to the registered application and presents it if it is to be visible. GTK owns the widgets, so
 * window_ and view_ are plain pointers that on_destroy clears, and restore, show, focus and
 * evaluate_script check alive() before using them. A close request is weighed against running
 * downloads and the page's own answer, and can come round a second time once the user has
 * confirmed.
 */
#include "platform/gtk/gtk_web_window.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "downloads/download_admission.hpp"
#include "page/frame_loads.hpp"
#include "page/navigation_policy.hpp"
#include "page/window_rules.hpp"
#include "platform/gtk/accelerators.hpp"
#include "platform/gtk/activation.hpp"
#include "platform/gtk/bridge.hpp"
#include "platform/gtk/download_panel.hpp"
#include "platform/gtk/engine_downloads.hpp"
#include "platform/gtk/find_bar.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/history_keys.hpp"
#include "platform/gtk/inner_size.hpp"
#include "platform/gtk/notice_scheme.hpp"
#include "platform/gtk/page_first_shortcuts.hpp"
#include "platform/gtk/page_zoom.hpp"
#include "platform/gtk/script_calls.hpp"
#include "platform/gtk/scripts.hpp"
#include "platform/gtk/web_features.hpp"
#include "platform/gtk/web_view_settings.hpp"
#include "platform/gtk/window_keeping.hpp"
#include "window/document_scripts.hpp"
#include "window/window_chrome.hpp"
#include "window/window_closing.hpp"

namespace vornik::platform::gtk {
namespace {

// Scales channels of 0 to 255 to GDK's 0 to 1: a red of 51 becomes 0.2. Dividing by 255.0 keeps
// the fraction that whole numbers would lose.
GdkRGBA to_gdk(const shell::Rgba& colour) {
  return GdkRGBA{static_cast<float>(colour.red / 255.0), static_cast<float>(colour.green / 255.0),
                 static_cast<float>(colour.blue / 255.0), static_cast<float>(colour.alpha / 255.0)};
}

void set_background(GtkWidget* window, const shell::Rgba& colour) {
  // With colour channels of at most 255 the rule takes 67 characters and its closing null;
  // g_snprintf would cut a longer one short, so a longer rule needs a larger buffer.
  char css[96];
  g_snprintf(css, sizeof css, "window.vornik-window { background-color: rgba(%u,%u,%u,%.3f); }",
             colour.red, colour.green, colour.blue, colour.alpha / 255.0);
  ObjectPtr<GtkCssProvider> provider(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), css, -1);
  // The display holds its own reference to the provider from here on, so the local one can go at
  // the end of the function. The rule applies through the class added below.
  gtk_style_context_add_provider_for_display(gtk_widget_get_display(window),
                                             GTK_STYLE_PROVIDER(provider.get()),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_widget_add_css_class(window, "vornik-window");
}

}  // namespace

GtkWebWindow::GtkWebWindow(shell::WindowSettings settings, const WebViewEnvironment& environment,
                           std::function<void()> on_destroyed)
    : settings_(std::move(settings)),
      activation_(environment.activation),
      on_destroyed_(std::move(on_destroyed)),
      config_(environment.config),
      downloads_(environment.downloads) {
  // Each step needs what the one before made: the scripts before the view, the view before
  // its first load, the load before the window (the page's request need not wait for it),
  // the window before what it shows around the page.
  ObjectPtr<WebKitUserContentManager> content = make_content(environment);
  make_view(content.get(), environment);
  webkit_web_view_load_uri(view_, settings_.url.href().c_str());
  make_window(environment);
  place_page();
  size_window(environment.kept_state);
  attach_window_features(environment);
  // A window made during the start comes before registration, and the shell joins it later with
  // the start's own token. One made afterwards has to join here, with the pending token.
  if (g_application_get_is_registered(G_APPLICATION(environment.application))) {
    join_application(environment.application, activation_->pending);
  }
}

ObjectPtr<WebKitUserContentManager> GtkWebWindow::make_content(
    const WebViewEnvironment& environment) {
  ObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  DocumentScriptInputs scripts;
  scripts.platform = kKeysPlatform;
  // The relay that the bridge returns is an input of the document scripts, so the bridge is
  // installed before they are put together.
  scripts.bridge_relay =
      environment.bridge->install(content.get(), settings_.label, environment.web_context);
  scripts.opener_link_listener = environment.opener_link_listener;
  scripts.initialization_scripts = settings_.initialization_scripts;
  frames_.install(content.get());
  install_document_scripts(content.get(), document_scripts(std::move(scripts)));
  return content;
}

void GtkWebWindow::make_view(WebKitUserContentManager* content,
                             const WebViewEnvironment& environment) {
  ObjectPtr<WebKitSettings> web_settings =
      make_view_settings(view_features(settings_, environment.software_rendering));
  // The context, session and content manager can only be given at construction, hence g_object_new
  // with properties and not setters afterwards.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", environment.web_context,
                                       "network-session", environment.network_session,
                                       "user-content-manager", content, "settings",
                                       web_settings.get(), nullptr));
  // The view paints its own background, apart from the window's CSS colour, so the same setting is
  // applied to both.
  if (settings_.background) {
    GdkRGBA colour = to_gdk(*settings_.background);
    webkit_web_view_set_background_color(view_, &colour);
  }
  frames_.attach(view_);
  // Each handler gets this object as its data, which is what the destructor disconnects them by.
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "create", G_CALLBACK(on_create), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  // Before the recovery: a load let go for a frame that failed as the window's is none of its.
  g_signal_connect(view_, "load-failed", G_CALLBACK(on_load_failed), this);
  recovery_ = std::make_unique<LoadRecovery>(view_, settings_.url.href());
}

// Made before the application claims its name, the window joins it once it has.
void GtkWebWindow::make_window(const WebViewEnvironment& environment) {
  window_ = GTK_WINDOW(g_object_new(GTK_TYPE_APPLICATION_WINDOW, nullptr));
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window_), TRUE);
  gtk_window_set_title(window_, settings_.title.c_str());
  if (!environment.icon_name.empty()) {
    gtk_window_set_icon_name(window_, environment.icon_name.c_str());
  }
  // Has to come before the window is realized; GTK warns about a title bar set later.
  gtk_window_set_titlebar(window_, gtk_header_bar_new());
  gtk_window_set_resizable(window_, settings_.resizable);
  gtk_window_set_deletable(window_, settings_.closable);
  if (settings_.background) {
    set_background(GTK_WIDGET(window_), *settings_.background);
  }
  // Before the window is first shown, so that the theme loads once.
  g_object_set(
      gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
      static_cast<gboolean>(chrome_appearance(settings_.background) == ChromeAppearance::Dark),
      nullptr);
}

void GtkWebWindow::place_page() {
  GtkWidget* page_area = add_find_bar(GTK_APPLICATION_WINDOW(window_), view_);
  if (downloads_ != nullptr) {
    // The downloads show below the page, never over it; the page's column stays the child that
    // the window's actions find the view by.
    download_panel_ = std::make_unique<DownloadPanelView>(*downloads_);
    gtk_box_append(GTK_BOX(page_area), download_panel_->widget());
  }
  gtk_window_set_child(window_, page_area);
  // The minimum is asked of the view and not of the window: 400 by 300 leaves the page at least
  // that much, with the header bar and whatever else surrounds it on top.
  if (settings_.min_inner_size) {
    gtk_widget_set_size_request(GTK_WIDGET(view_), settings_.min_inner_size->width,
                                settings_.min_inner_size->height);
  }
  gtk_widget_set_hexpand(GTK_WIDGET(view_), TRUE);
  gtk_widget_set_vexpand(GTK_WIDGET(view_), TRUE);
}

void GtkWebWindow::size_window(KeptStateFile* kept_state) {
  // A size the user left the window at is the whole window's, as GTK measures it.
  kept_size_ = restore_kept_window(window_, kept_state, settings_);
  if (!kept_size_) {
    // The default size is the whole window's, while inner_size is the page's: at 800 by 600 the
    // header bar would take its height from the page's 600. The next call therefore gets the view
    // as well, to set the page's size right.
    gtk_window_set_default_size(window_, settings_.inner_size.width, settings_.inner_size.height);
    fix_inner_size_when_shown(window_, GTK_WIDGET(view_), settings_.inner_size);
  }
  keep_window_when_it_goes(window_, kept_state);
}

void GtkWebWindow::attach_window_features(const WebViewEnvironment& environment) {
  attach_page_zoom(GTK_APPLICATION_WINDOW(window_), view_, environment.kept_state);
  attach_history_keys(GTK_APPLICATION_WINDOW(window_), view_);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "close-request", G_CALLBACK(on_close_request), this);
  attach_web_features(view_, window_, *environment.config);
}

GtkWebWindow::~GtkWebWindow() {
  if (window_ != nullptr) {
    // Disconnected before the window is destroyed, or on_destroy would run and call on_destroyed_
    // while this object is already being taken apart. A null window_ means that GTK destroyed the
    // window first, and nothing is left to do.
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(view_, this);
    gtk_window_destroy(window_);
  }
}

void GtkWebWindow::join_application(GtkApplication* application, std::string& activation_token) {
  gtk_window_set_application(window_, application);
  let_page_handle_keys_first(window_);
  // A window that is not to be visible still joins, but is neither realized nor presented until
  // show.
  if (settings_.visible) {
    // A window takes its application's menu bar when it is realized; its size allows for it.
    gtk_widget_realize(GTK_WIDGET(window_));
    // A size restored from the last use already counts the whole window, so fitting it around the
    // page would undo the user's choice.
    if (!kept_size_) {
      size_around_content(window_, GTK_WIDGET(view_), settings_.inner_size);
    }
    present_with_token(window_, activation_token);
    gtk_widget_grab_focus(GTK_WIDGET(view_));
  }
}

void GtkWebWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<GtkWebWindow*>(self);
  // The view goes with the window; its handlers go with it.
  window->window_ = nullptr;
  window->view_ = nullptr;
  // Last, because the shell's callback closes this window's entry in its registry, and this object
  // may not outlive that.
  if (window->on_destroyed_) {
    window->on_destroyed_();
  }
}

void GtkWebWindow::restore() {
  if (!alive()) {
    return;
  }
  // Only ends the minimized state; presenting and keyboard focus are left to show and focus.
  gtk_window_unminimize(window_);
}

void GtkWebWindow::show() {
  if (!alive()) {
    return;
  }
  present();
}

// Uses window_ unchecked: show and focus have tested alive() before they call it.
void GtkWebWindow::present() {
  present_with_token(window_, activation_->pending);
}

void GtkWebWindow::focus() {
  if (!alive()) {
    return;
  }
  // Focus only brings forward a window that can be seen.
  if (!gtk_widget_get_visible(GTK_WIDGET(window_))) {
    return;
  }
  // There is no surface until the window is realized. The state is a set of flags, so the mask
  // also finds a window that is both maximized and minimized; such a window stays as it is until
  // restore.
  if (GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_))) {
    if (GDK_IS_TOPLEVEL(surface) &&
        (gdk_toplevel_get_state(GDK_TOPLEVEL(surface)) & GDK_TOPLEVEL_STATE_MINIMIZED) != 0) {
      return;
    }
  }
  present();
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

// A script that comes after the window has gone is dropped without a word to the caller.
void GtkWebWindow::evaluate_script(std::string script) {
  if (!alive()) {
    return;
  }
  run_script(view_, script, nullptr);
}

// TRUE keeps the window open for now, FALSE lets GTK destroy it. Each step that has to wait for an
// answer returns TRUE, and the answer starts the closing again.
gboolean GtkWebWindow::on_close_request(GtkWindow*, gpointer self) {
  auto* window = static_cast<GtkWebWindow*>(self);
  CloseFacts facts;
  facts.downloads_running = window->downloads_ != nullptr && window->downloads_->running();
  facts.downloads_stop_confirmed = window->stop_downloads_confirmed_;
  // A web process that hangs cannot answer webkit_web_view_try_close, so the decision has to know
  // of it before the page is asked.
  facts.page_responsive = webkit_web_view_get_is_web_process_responsive(window->view_) != FALSE;
  switch (decide_close(facts)) {
    case CloseStep::AskAboutDownloads:
      // Once the user agrees, the flag is set and gtk_window_close sends a new close request. That
      // second pass reports downloads_stop_confirmed as true, even if downloads are still running.
      // downloads_ is used unchecked, so this step must only follow from downloads_running, which
      // is false without it.
      window->downloads_->ask_to_stop(window->window_, [window] {
        window->stop_downloads_confirmed_ = true;
        if (window->alive()) {
          gtk_window_close(window->window_);
        }
      });
      return TRUE;
    case CloseStep::AskThePage:
      // The view's "close" follows once the page agrees (attach_page_closing).
      webkit_web_view_try_close(window->view_);
      return TRUE;
    case CloseStep::CloseNow:
      return FALSE;
  }
  return FALSE;
}

}  // namespace vornik::platform::gtk
