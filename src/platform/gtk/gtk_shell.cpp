#include "platform/gtk/gtk_shell.hpp"

#include <gio/gio.h>

#include <utility>

#include "platform/gtk/activation.hpp"
#include "platform/gtk/app_menu.hpp"
#include "platform/gtk/desktop_notifications.hpp"
#include "platform/gtk/file_reveal.hpp"
#include "platform/gtk/local_content_scheme.hpp"
#include "platform/gtk/memory_release.hpp"
#include "platform/gtk/notice_scheme.hpp"
#include "platform/gtk/spell_checking.hpp"
#include "platform/posix/home_folder.hpp"

namespace vornik::platform::gtk {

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
      scheme_service_(context.config.deep_link_schemes()),
      kept_state_(context.config.identifier()) {
  activation_.own = parts_.environment.activation_token;
}

void GtkShell::make_application() {
  if (application_) {
    return;
  }
  // Without a session bus the program still works, only as a separate instance.
  GApplicationFlags flags = G_APPLICATION_HANDLES_OPEN;
  if (!parts_.environment.session_bus) {
    flags = static_cast<GApplicationFlags>(flags | G_APPLICATION_NON_UNIQUE);
  }
  application_.reset(
      new_activating_application(context_.config.identifier().c_str(), flags, &activation_));
  g_signal_connect(application_.get(), "startup", G_CALLBACK(on_startup), this);
  g_signal_connect(application_.get(), "activate", G_CALLBACK(on_activate), this);
  g_signal_connect(application_.get(), "open", G_CALLBACK(on_open), this);
  g_signal_connect(application_.get(), "shutdown", G_CALLBACK(on_shutdown), this);
}

bool GtkShell::name_is_taken() {
  if (!parts_.environment.session_bus) {
    return false;
  }
  // The process-wide connection, made when the environment was settled.
  ObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) {
    return false;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "NameHasOwner", g_variant_new("(s)", context_.config.identifier().c_str()),
      G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  gboolean taken = FALSE;
  if (reply != nullptr) {
    g_variant_get(reply, "(b)", &taken);
    g_variant_unref(reply);
  }
  return taken;
}

Status<std::string> GtkShell::register_application() {
  make_application();
  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(application_.get()), nullptr, &error)) {
    std::string text = error->message;
    g_error_free(error);
    return fail(text);
  }
  return Ok{};
}

Result<Ok, shell::RunError> GtkShell::begin() {
  make_application();
  // The window is as dark as the service; light chrome around it would glare.
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
  gtk_window_set_default_icon_name(context_.config.identifier().c_str());
  // The page starts loading before the name is claimed, which takes a round of the bus and the
  // application's own start-up. A second start sets nothing up: it only hands its request to
  // the instance that holds the name.
  if (!name_is_taken()) {
    run_setup();
  }
  if (setup_error_) {
    return fail(shell::RunError{shell::RunError::Stage::Setup, *setup_error_});
  }
  auto registered = register_application();
  if (!registered) {
    windows_.clear();
    return fail(shell::RunError{shell::RunError::Stage::Shell, registered.error()});
  }
  if (g_application_get_is_remote(G_APPLICATION(application_.get()))) {
    // Another start claimed the name first after all.
    windows_.clear();
    return Ok{};
  }
  // Shown only now: GTK gives a window its application's identity when it is first shown.
  for (auto& [label, window] : windows_) {
    window->join_application(application_.get(), activation_.own);
  }
  // The name's owner may have ended before this start claimed it.
  run_setup();
  if (setup_error_) {
    return fail(shell::RunError{shell::RunError::Stage::Setup, *setup_error_});
  }
  return Ok{};
}

Status<std::string> GtkShell::start() {
  auto begun = begin();
  if (!begun) {
    return fail(begun.error().text);
  }
  return Ok{};
}

void GtkShell::open_urls(std::vector<std::string> urls) {
  if (set_up_) {
    scheme_service_.notify(std::move(urls));
  }
}

Result<int, shell::RunError> GtkShell::run() {
  auto begun = begin();
  if (!begun) {
    return fail(begun.error());
  }
  std::vector<std::string> arguments = parts_.process_arguments;
  if (arguments.empty()) {
    arguments.emplace_back("vornik");
  }
  std::vector<char*> argv;
  for (auto& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  return g_application_run(G_APPLICATION(application_.get()), static_cast<int>(arguments.size()),
                           argv.data());
}

void GtkShell::on_startup(GApplication* application, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  const AppConfiguration& config = shell->context_.config;
  install_app_menu(GTK_APPLICATION(application),
                   AboutInfo{config.product_name(), config.version(), config.identifier()});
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
  if (web_context_) {
    return;
  }
  web_context_.reset(webkit_web_context_new());
  // Cookies, storage and cache persist as a browser's do, under the application's own name.
  const std::string& id = context_.config.identifier();
  CharPtr data_dir(g_build_filename(g_get_user_data_dir(), id.c_str(), nullptr));
  CharPtr cache_dir(g_build_filename(g_get_user_cache_dir(), id.c_str(), nullptr));
  network_session_.reset(webkit_network_session_new(data_dir.get(), cache_dir.get()));
  // No download handler: whatever the engine starts as a download is cancelled.
  g_signal_connect(network_session_.get(), "download-started",
                   G_CALLBACK(+[](WebKitNetworkSession*, WebKitDownload* download, gpointer) {
                     webkit_download_cancel(download);
                   }),
                   nullptr);
  register_notice_scheme(web_context_.get());
  configure_spell_checking(web_context_.get());
  attach_desktop_notifications(application_.get(), web_context_.get(), context_.config);
  if (context_.assets != nullptr) {
    register_local_content_scheme(web_context_.get(), *context_.assets);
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
  auto result = parts_.setup(shell::AppHandle(*this));
  if (!result) {
    setup_error_ = result.error();
    windows_.clear();
  }
}

void GtkShell::open_url(const std::string& url) {
  // The system takes a C string: a text with a NUL in it cannot be handed over unchanged, and
  // what comes before the NUL is not what the page asked for.
  if (url.find('\0') != std::string::npos) {
    return;
  }
  ObjectPtr<GAppLaunchContext> launch;
  if (GdkDisplay* display = gdk_display_get_default()) {
    launch.reset(G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)));
  }
  if (launch) {
    // The browser or mail program gets the user's environment, not the shell's choices.
    give_back_user_environment(launch.get(), parts_.environment);
  }
  g_app_info_launch_default_for_uri_async(url.c_str(), launch.get(), nullptr, nullptr, nullptr);
}

void GtkShell::reveal_file(const std::string& canonical_path) {
  reveal_in_file_manager(canonical_path, startup_id_for_file_manager());
}

std::optional<std::string> GtkShell::home_dir() {
  return find_home_folder();
}

Status<std::string> GtkShell::create_window(shell::WindowSettings settings) {
  if (!application_) {
    return fail(std::string("the event loop is not running"));
  }
  if (windows_.count(settings.label) != 0) {
    return fail("a window labelled `" + settings.label + "` already exists");
  }
  make_engine();
  std::string label = settings.label;
  WebViewEnvironment environment{application_.get(),
                                 &activation_,
                                 web_context_.get(),
                                 network_session_.get(),
                                 &bridge_,
                                 parts_.opener_link_listener,
                                 context_.config.identifier(),
                                 &context_.config,
                                 parts_.environment.software_rendering,
                                 &kept_state_};
  auto window = std::make_unique<GtkWebWindow>(std::move(settings), environment, [this, label] {
    auto it = windows_.find(label);
    if (it != windows_.end()) {
      // Freed after the destroy signal has finished with it.
      closed_windows_.push_back(std::move(it->second));
      windows_.erase(it);
    }
  });
  release_memory_after_first_load(window->web_view());
  windows_.emplace(label, std::move(window));
  return Ok{};
}

shell::WebWindow* GtkShell::window(std::string_view label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

shell::UrlSchemeService* GtkShell::url_scheme_service() {
  return parts_.url_scheme_service ? &scheme_service_ : nullptr;
}

}  // namespace vornik::platform::gtk
