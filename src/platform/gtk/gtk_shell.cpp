#include "platform/gtk/gtk_shell.hpp"

#include <gio/gio.h>

#include <utility>

#include "platform/gtk/activation.hpp"
#include "platform/gtk/app_menu.hpp"
#include "platform/gtk/file_reveal.hpp"
#include "platform/gtk/memory_release.hpp"
#include "platform/gtk/session_bus.hpp"
#include "platform/gtk/url_opener.hpp"
#include "platform/posix/home_folder.hpp"
#include "window/activation_tokens.hpp"

namespace vornik::platform::gtk {
namespace {

// Bounded: a source that is always ready must not hold the start.
constexpr int kDispatchRounds = 16;

// The engine hands its launched processes their connections, and the page its load request,
// only from the event loop, and its web process asks this process for more while it starts:
// run between the steps of the start, that leaves the web process less to wait for.
void dispatch_pending_events() {
  for (int round = 0; round < kDispatchRounds && g_main_context_pending(nullptr); ++round) {
    g_main_context_iteration(nullptr, FALSE);
  }
}

}  // namespace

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

Status<std::string> GtkShell::register_application() {
  make_application();
  GError* raw_error = nullptr;
  if (!g_application_register(G_APPLICATION(application_.get()), nullptr, &raw_error)) {
    ErrorPtr error(raw_error);
    return fail(std::string(error->message));
  }
  return Ok{};
}

Result<Ok, shell::RunError> GtkShell::begin() {
  make_application();
  // The page starts loading before the name is claimed, which takes a round of the bus and the
  // application's own start-up, and before the theme is loaded. A second start sets nothing up:
  // it only hands its request to the instance that holds the name.
  if (!parts_.environment.session_bus || !bus_name_is_taken(context_.config.identifier())) {
    run_setup();
  }
  if (setup_error_) {
    return fail(shell::RunError{shell::RunError::Stage::Setup, *setup_error_});
  }
  dispatch_pending_events();
  gtk_window_set_default_icon_name(context_.config.identifier().c_str());
  // Not between claiming the name and the window's joining: a request of a second start waits
  // for that.
  dispatch_pending_events();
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
  windows_.join_application(application_.get(), activation_.own);
  // The name's owner may have ended before this start claimed it.
  run_setup();
  if (setup_error_) {
    return fail(shell::RunError{shell::RunError::Stage::Setup, *setup_error_});
  }
  dispatch_pending_events();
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
                   AboutInfo{config.product_name(), config.version(), config.identifier()},
                   shell::AppHandle(*shell));
}

void GtkShell::on_activate(GApplication*, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  switch (start_activation(shell->activation_.from_another_start)) {
    case StartActivation::ShowUnshownWindows:
      shell->windows_.show_unshown();
      break;
    case StartActivation::ShowAllWindows:
      shell->windows_.show_all();
      break;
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
  open_with_default_handler(url, parts_.environment);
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
  if (windows_.contains(settings.label)) {
    return fail("a window labelled `" + settings.label + "` already exists");
  }
  const bool first_view = !engine_;
  if (first_view) {
    engine_ = make_engine_session(application_.get(), context_, *this);
  }
  std::string label = settings.label;
  WebViewEnvironment environment{application_.get(),
                                 &activation_,
                                 engine_->web_context.get(),
                                 engine_->network_session.get(),
                                 &bridge_,
                                 parts_.opener_link_listener,
                                 context_.config.identifier(),
                                 &context_.config,
                                 parts_.environment.software_rendering,
                                 &kept_state_,
                                 engine_->downloads.get()};
  auto window = std::make_unique<GtkWebWindow>(std::move(settings), environment,
                                               [this, label] { windows_.close(label); });
  release_memory_after_first_load(window->web_view());
  if (first_view) {
    complete_engine_session_after_first_page(*engine_, window->web_view());
  }
  windows_.add(label, std::move(window));
  return Ok{};
}

shell::WebWindow* GtkShell::window(std::string_view label) {
  return windows_.find(label);
}

shell::UrlSchemeService* GtkShell::url_scheme_service() {
  return parts_.url_scheme_service ? &scheme_service_ : nullptr;
}

}  // namespace vornik::platform::gtk
