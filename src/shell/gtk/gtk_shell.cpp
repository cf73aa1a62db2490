#include "shell/gtk/gtk_shell.hpp"

#include <gio/gio.h>

#include <utility>

#include "shell/gtk/app_menu.hpp"
#include "shell/gtk/file_reveal.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/local_content_scheme.hpp"
#include "shell/gtk/notice_scheme.hpp"
#include "shell/gtk/spell_checking.hpp"
#include "shell/posix/home_folder.hpp"

namespace vornik::shell::gtk {

void GtkUrlSchemeService::notify(std::vector<std::string> urls) {
  current_ = std::move(urls);
  for (const auto& listener : listeners_) {
    listener(current_);
  }
}

GtkShell::GtkShell(const AppContext& context, ShellParts parts)
    : context_(context),
      parts_(std::move(parts)),
      bridge_(*this, context.access, parts_.command_handler),
      scheme_service_(context.config.deepLinkSchemes()) {}

GtkShell::~GtkShell() {
  windows_.clear();
  closed_windows_.clear();
  g_clear_object(&network_session_);
  g_clear_object(&web_context_);
  g_clear_object(&application_);
}

void GtkShell::make_application() {
  if (application_ != nullptr) {
    return;
  }
  // Without a session bus the program still works, only as a separate instance.
  GApplicationFlags flags = G_APPLICATION_HANDLES_OPEN;
  if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    g_object_unref(bus);
  } else {
    flags = static_cast<GApplicationFlags>(flags | G_APPLICATION_NON_UNIQUE);
    // The engine hands the bus named here to its sandboxed web processes and aborts the whole
    // program when that bus's socket does not exist. An empty address names no bus, and GLib
    // starts none for it. Set before GTK or the engine start.
    g_setenv("DBUS_SESSION_BUS_ADDRESS", "", TRUE);
  }
  application_ = gtk_application_new(context_.config.identifier().c_str(), flags);
  g_signal_connect(application_, "startup", G_CALLBACK(on_startup), this);
  g_signal_connect(application_, "activate", G_CALLBACK(on_activate), this);
  g_signal_connect(application_, "open", G_CALLBACK(on_open), this);
  g_signal_connect(application_, "shutdown", G_CALLBACK(on_shutdown), this);
}

Status<std::string> GtkShell::start() {
  make_application();
  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(application_), nullptr, &error)) {
    std::string text = error->message;
    g_error_free(error);
    return fail(text);
  }
  if (setup_error_) {
    return fail(*setup_error_);
  }
  return Ok{};
}

void GtkShell::open_urls(std::vector<std::string> urls) {
  if (set_up_) {
    scheme_service_.notify(std::move(urls));
  }
}

Result<int, std::string> GtkShell::run() {
  make_application();
  std::vector<std::string> arguments = parts_.process_arguments;
  if (arguments.empty()) {
    arguments.emplace_back("vornik");
  }
  std::vector<char*> argv;
  for (auto& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  int status = g_application_run(G_APPLICATION(application_), static_cast<int>(arguments.size()),
                                 argv.data());
  if (setup_error_) {
    return fail(*setup_error_);
  }
  return status;
}

void GtkShell::on_startup(GApplication* application, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  const AppConfiguration& config = shell->context_.config;
  install_app_menu(GTK_APPLICATION(application),
                   AboutInfo{config.productName(), config.version(), config.identifier()});
  gtk_window_set_default_icon_name(config.identifier().c_str());
  // The window is as dark as the service; light chrome around it would glare.
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
  // The loop is ready: run the set-up step before any other event is handled.
  shell->run_setup();
}

void GtkShell::on_activate(GApplication*, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  // A plain second start brings the running window forward.
  for (auto& [label, window] : shell->windows_) {
    window->show();
  }
}

void GtkShell::on_open(GApplication*, GFile** files, gint count, const gchar*, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  std::vector<std::string> urls;
  urls.reserve(static_cast<std::size_t>(count));
  for (gint i = 0; i < count; ++i) {
    CharPtr uri(g_file_get_uri(files[i]));
    urls.emplace_back(uri ? uri.get() : "");
  }
  shell->open_urls(std::move(urls));
}

void GtkShell::on_shutdown(GApplication*, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  shell->windows_.clear();
}

void GtkShell::make_engine() {
  if (web_context_ != nullptr) {
    return;
  }
  web_context_ = webkit_web_context_new();
  // Cookies, storage and cache persist as a browser's do, under the application's own name.
  const std::string& id = context_.config.identifier();
  CharPtr data_dir(g_build_filename(g_get_user_data_dir(), id.c_str(), nullptr));
  CharPtr cache_dir(g_build_filename(g_get_user_cache_dir(), id.c_str(), nullptr));
  network_session_ = webkit_network_session_new(data_dir.get(), cache_dir.get());
  // No download handler: whatever the engine starts as a download is cancelled.
  g_signal_connect(network_session_, "download-started",
                   G_CALLBACK(+[](WebKitNetworkSession*, WebKitDownload* download, gpointer) {
                     webkit_download_cancel(download);
                   }),
                   nullptr);
  register_notice_scheme(web_context_);
  configure_spell_checking(web_context_);
  if (context_.assets != nullptr) {
    register_local_content_scheme(web_context_, *context_.assets);
  }
}

void GtkShell::run_setup() {
  if (set_up_) {
    return;
  }
  set_up_ = true;
  if (!parts_.setup) {
    return;
  }
  // The application must not end while the set-up step has no window yet.
  g_application_hold(G_APPLICATION(application_));
  auto result = parts_.setup(AppHandle(*this));
  g_application_release(G_APPLICATION(application_));
  if (!result) {
    setup_error_ = result.error();
    windows_.clear();
    g_application_quit(G_APPLICATION(application_));
  }
}

void GtkShell::open_url(const std::string& url) {
  ObjectPtr<GAppLaunchContext> launch;
  if (GdkDisplay* display = gdk_display_get_default()) {
    launch.reset(G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)));
  }
  if (launch && parts_.renderer_chosen) {
    // The browser or mail program gets the user's environment, not the shell's choice.
    g_app_launch_context_unsetenv(launch.get(), "GSK_RENDERER");
  }
  g_app_info_launch_default_for_uri_async(url.c_str(), launch.get(), nullptr, nullptr, nullptr);
}

void GtkShell::reveal_file(const std::string& canonical_path) {
  reveal_in_file_manager(canonical_path);
}

std::optional<std::string> GtkShell::home_dir() {
  return find_home_folder();
}

Status<std::string> GtkShell::create_window(WindowSettings settings) {
  if (application_ == nullptr) {
    return fail(std::string("the event loop is not running"));
  }
  if (windows_.count(settings.label) != 0) {
    return fail("a window labelled `" + settings.label + "` already exists");
  }
  make_engine();
  std::string label = settings.label;
  WebViewEnvironment environment{application_,
                                 web_context_,
                                 network_session_,
                                 &bridge_,
                                 parts_.opener_link_listener,
                                 context_.config.identifier(),
                                 &context_.config};
  auto window = std::make_unique<GtkWebWindow>(std::move(settings), environment, [this, label] {
    auto it = windows_.find(label);
    if (it != windows_.end()) {
      // Freed after the destroy signal has finished with it.
      closed_windows_.push_back(std::move(it->second));
      windows_.erase(it);
    }
  });
  windows_.emplace(label, std::move(window));
  return Ok{};
}

WebWindow* GtkShell::window(std::string_view label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

UrlSchemeService* GtkShell::url_scheme_service() {
  return parts_.url_scheme_service ? &scheme_service_ : nullptr;
}

}  // namespace vornik::shell::gtk
