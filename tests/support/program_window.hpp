#pragma once

// The real program's window in this test process: the platform shell assembled and set up as
// start-up does it (bridge, access table, policies, commands, page script), in the process's
// test home (support/test_home.hpp), whose default handlers record what they are given.

#include <webkit/webkit.h>

#include <memory>
#include <string>
#include <vector>

#include "config/app_context.hpp"
#include "platform/gtk/gtk_shell.hpp"

namespace vornik::testing {

class ProgramWindow {
 public:
  ProgramWindow();
  ~ProgramWindow();

  platform::gtk::GtkShell& shell() { return *shell_; }
  const AppContext& context() const { return *context_; }
  WebKitWebView* view();
  const std::string& home() const { return home_; }
  std::string downloads() const { return home_ + "/Downloads"; }

  // The engine's stand-in camera, microphone and screen, so that capture needs no device.
  void use_mock_capture_devices();

  // Loads a document with this URL (no network needed) and waits until it has loaded.
  bool load_html(const std::string& html, const std::string& url);

  // The URLs handed to the default handlers so far, in order.
  std::vector<std::string> handed_out() const;
  // Waits until at least `count` URLs have been handed out.
  bool wait_for_handed_out(std::size_t count);

  // "https://" + the primary or alternate service host + path.
  std::string primary_url(const std::string& path = "/") const;
  std::string alternate_url(const std::string& path = "/") const;

 private:
  std::string home_;
  std::string handler_log_;
  std::unique_ptr<AppContext> context_;
  std::unique_ptr<shell::Assembly> assembly_;
  std::unique_ptr<platform::gtk::GtkShell> shell_;
};

}  // namespace vornik::testing
