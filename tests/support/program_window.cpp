/*
 * Builds the program's window in the test process in the order start-up needs: context, assembly,
 * shell, start. A failing step throws, so a constructed object has a started shell. Page loads and
 * handed-out URLs are then awaited by running the main context, with the handlers' log file as the
 * only link to what they received.
 */
#include "support/program_window.hpp"

#include <fstream>
#include <stdexcept>

#include "lib/run_app.hpp"
#include "shell/platform.hpp"
#include "support/test_home.hpp"
#include "support/webkit_helpers.hpp"

namespace vornik::testing {

ProgramWindow::ProgramWindow() : home_(test_home()), handler_log_(handed_out_log()) {
  // Checked first, before any part of the program is built without a test home.
  if (home_.empty()) {
    throw std::logic_error("no test home: the test's main makes it before GTK starts");
  }
  auto built = build_app_context(AppConfiguration::compiled_in());
  if (!built) {
    throw std::runtime_error(built.error());
  }
  context_ = std::make_unique<AppContext>(std::move(built).value());
  assembly_ = shell::make_platform_assembly();
  assemble_app(*assembly_);
  auto shell = assembly_->build(*context_);
  if (!shell) {
    throw std::runtime_error(shell.error());
  }
  // Takes over ownership from the returned pointer. The cast is unchecked and relies on the
  // platform assembly building a GtkShell.
  shell_.reset(static_cast<platform::gtk::GtkShell*>(shell.value().release()));
  auto started = shell_->start();
  if (!started) {
    throw std::runtime_error(started.error());
  }
  // The start URL cannot load here; let that attempt and the engine's error page that follows
  // it end before a test loads its own page.
  wait_for_load(view(), std::chrono::seconds(10));
  run_until([&] { return !webkit_web_view_is_loading(view()); }, std::chrono::seconds(10));
  // Gives an error page that has not begun loading time to start, so that the next wait covers it.
  // These waits ignore their results: a timeout does not fail construction.
  run_for(std::chrono::milliseconds(200));
  run_until([&] { return !webkit_web_view_is_loading(view()); }, std::chrono::seconds(10));
}

// Members are destroyed in reverse order of declaration, so the shell goes before the assembly and
// context it was built from.
ProgramWindow::~ProgramWindow() = default;

WebKitWebView* ProgramWindow::view() {
  auto* window = static_cast<platform::gtk::GtkWebWindow*>(shell_->window("main"));
  return window != nullptr ? window->web_view() : nullptr;
}

void ProgramWindow::use_mock_capture_devices() {
  webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(view()), TRUE);
}

bool ProgramWindow::load_html(const std::string& html, const std::string& url) {
  webkit_web_view_load_html(view(), html.c_str(), url.c_str());
  return wait_for_load(view());
}

// Reads the whole log afresh on each call; a log that cannot be opened gives an empty list.
std::vector<std::string> ProgramWindow::handed_out() const {
  std::vector<std::string> urls;
  std::ifstream log(handler_log_);
  std::string line;
  while (std::getline(log, line)) {
    urls.push_back(line);
  }
  return urls;
}

bool ProgramWindow::wait_for_handed_out(std::size_t count) {
  return run_until([&] { return handed_out().size() >= count; });
}

// The path brings its own leading slash, as nothing is put between host and path.
std::string ProgramWindow::primary_url(const std::string& path) const {
  return "https://" + context_->config.primary_service_host() + path;
}

std::string ProgramWindow::alternate_url(const std::string& path) const {
  return "https://" + context_->config.alternate_service_host() + path;
}

}  // namespace vornik::testing
