#pragma once

// The running GTK shell: the application's lifetime and event loop, and the services it offers
// the core, each handed to the file that does that job.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <optional>
#include <string>
#include <vector>

#include "config/app_context.hpp"
#include "platform/gtk/activation.hpp"
#include "platform/gtk/bridge.hpp"
#include "platform/gtk/engine_session.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/kept_state_file.hpp"
#include "platform/gtk/start_environment.hpp"
#include "platform/gtk/url_scheme_service.hpp"
#include "platform/gtk/window_registry.hpp"
#include "shell/shell.hpp"

namespace vornik::platform::gtk {

struct ShellParts {
  bool opener_link_listener = false;
  bool url_scheme_service = false;
  shell::CommandHandler command_handler;
  shell::SetupStep setup;
  std::vector<std::string> process_arguments;
  StartEnvironment environment;
};

class GtkShell final : public shell::BuiltShell, public shell::Services {
 public:
  GtkShell(const AppContext& context, ShellParts parts);
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  Result<int, shell::RunError> run() override;
  // Runs the set-up step and claims the name without entering the event loop: for driving the
  // shell from tests. Gives the set-up step's or the session bus's error.
  Status<std::string> start();
  // Hands URLs to the URL-scheme service as a request of the system would.
  void open_urls(std::vector<std::string> urls);

  const AppContext& context() const override { return context_; }
  void open_url(const std::string& url) override;
  void reveal_file(const std::string& canonical_path) override;
  std::optional<std::string> home_dir() override;
  Status<std::string> create_window(shell::WindowSettings settings) override;
  shell::WebWindow* window(std::string_view label) override;
  shell::UrlSchemeService* url_scheme_service() override;

 private:
  static void on_startup(GApplication* application, gpointer self);
  static void on_activate(GApplication* application, gpointer self);
  static void on_open(GApplication* application, GFile** files, gint count, const gchar* hint,
                      gpointer self);
  static void on_shutdown(GApplication* application, gpointer self);
  void make_application();
  Status<std::string> register_application();
  Result<Ok, shell::RunError> begin();
  void run_setup();

  const AppContext& context_;
  ShellParts parts_;
  Bridge bridge_;
  GtkUrlSchemeService scheme_service_;
  ActivationTokens activation_;
  KeptStateFile kept_state_;
  // Declared before the windows, so that every window is gone before the engine and the
  // application are released.
  ObjectPtr<GtkApplication> application_;
  // Made with the first window.
  std::optional<EngineSession> engine_;
  WindowRegistry windows_;
  bool set_up_ = false;
  std::optional<std::string> setup_error_;
};

}  // namespace vornik::platform::gtk
