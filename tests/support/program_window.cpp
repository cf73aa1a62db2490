#include "support/program_window.hpp"

#include <glib/gstdio.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "lib/run_app.hpp"
#include "shell/platform.hpp"
#include "support/webkit_helpers.hpp"

namespace vornik::testing {
namespace {

void write_file(const std::string& path, const std::string& text, bool executable = false) {
  std::ofstream(path) << text;
  if (executable) {
    chmod(path.c_str(), 0755);
  }
}

}  // namespace

ProgramWindow::ProgramWindow() {
  make_home();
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
  shell_.reset(static_cast<shell::gtk::GtkShell*>(shell.value().release()));
  auto started = shell_->start();
  if (!started) {
    throw std::runtime_error(started.error());
  }
  // The start URL cannot load here; let that attempt and the engine's error page that follows
  // it end before a test loads its own page.
  wait_for_load(view(), std::chrono::seconds(10));
  run_until([&] { return !webkit_web_view_is_loading(view()); }, std::chrono::seconds(10));
  run_for(std::chrono::milliseconds(200));
  run_until([&] { return !webkit_web_view_is_loading(view()); }, std::chrono::seconds(10));
}

ProgramWindow::~ProgramWindow() {
  shell_.reset();
  std::string command = "rm -rf '" + home_ + "'";
  (void)std::system(command.c_str());
}

void ProgramWindow::make_home() {
  char pattern[] = "/tmp/vornik-test-home-XXXXXX";
  home_ = g_mkdtemp(pattern);
  g_mkdir_with_parents((home_ + "/Downloads").c_str(), 0755);
  std::string config = home_ + "/.config";
  std::string data = home_ + "/.local/share";
  std::string applications = data + "/applications";
  g_mkdir_with_parents(config.c_str(), 0755);
  g_mkdir_with_parents(applications.c_str(), 0755);
  handler_log_ = home_ + "/handed-out.log";
  write_file(home_ + "/record-url", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + handler_log_ + "'\n",
             true);
  write_file(applications + "/recorder.desktop",
             "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + home_ +
                 "/record-url %u\nMimeType=x-scheme-handler/https;x-scheme-handler/http;"
                 "x-scheme-handler/mailto;x-scheme-handler/tel;\nNoDisplay=true\n");
  write_file(config + "/mimeapps.list",
             "[Default Applications]\nx-scheme-handler/https=recorder.desktop\n"
             "x-scheme-handler/http=recorder.desktop\nx-scheme-handler/mailto=recorder.desktop\n"
             "x-scheme-handler/tel=recorder.desktop\n");
  setenv("HOME", home_.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("XDG_CACHE_HOME", (home_ + "/.cache").c_str(), 1);
  // The user's own mimeapps.list outranks the system's defaults.
  setenv("XDG_CONFIG_DIRS", (home_ + "/no-system-config").c_str(), 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  // Desktop portals have nothing to serve in a test session and only slow it down.
  setenv("GDK_DEBUG", "no-portals", 1);
}

WebKitWebView* ProgramWindow::view() {
  auto* window = static_cast<shell::gtk::GtkWebWindow*>(shell_->window("main"));
  return window != nullptr ? window->web_view() : nullptr;
}

bool ProgramWindow::load_html(const std::string& html, const std::string& url) {
  webkit_web_view_load_html(view(), html.c_str(), url.c_str());
  return wait_for_load(view());
}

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

std::string ProgramWindow::primary_url(const std::string& path) const {
  return "https://" + context_->config.primaryServiceHost() + path;
}

std::string ProgramWindow::alternate_url(const std::string& path) const {
  return "https://" + context_->config.alternateServiceHost() + path;
}

}  // namespace vornik::testing
