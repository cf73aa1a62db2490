#pragma once

// A test double of the shell as the program's code reaches it: records what is handed to the
// system and lets a test set the home folder and the windows.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/app_context.hpp"
#include "shell/shell.hpp"

namespace vornik::testing {

class FakeWindow : public shell::WebWindow {
 public:
  explicit FakeWindow(std::string label) : label_(std::move(label)) {}
  const std::string& label() const override { return label_; }
  void restore() override { calls.push_back("restore"); }
  void show() override { calls.push_back("show"); }
  void focus() override { calls.push_back("focus"); }
  void evaluate_script(std::string script) override {
    calls.push_back("evaluate");
    scripts.push_back(std::move(script));
  }

  std::vector<std::string> calls;
  std::vector<std::string> scripts;
  // Steps the window cannot take (a real one does nothing then, and its caller cannot tell);
  // what is asked of the window is recorded either way.
  bool fail_restore = false;
  bool fail_show = false;
  bool fail_focus = false;

 private:
  std::string label_;
};

class FakeUrlSchemeService : public shell::UrlSchemeService {
 public:
  explicit FakeUrlSchemeService(std::vector<std::string> schemes) : schemes_(std::move(schemes)) {}
  const std::vector<std::string>& schemes() const override { return schemes_; }
  void add_listener(shell::OpenUrlsListener listener) override {
    listeners.push_back(std::move(listener));
  }
  void notify(const std::vector<std::string>& urls) {
    for (auto& listener : listeners) {
      listener(urls);
    }
  }
  std::vector<shell::OpenUrlsListener> listeners;

 private:
  std::vector<std::string> schemes_;
};

class FakeServices : public shell::Services {
 public:
  explicit FakeServices(const AppContext& context)
      : scheme_service(context.config.deep_link_schemes()), context_(&context) {}

  const AppContext& context() const override { return *context_; }
  void open_url(const std::string& url) override { opened.push_back(url); }
  void reveal_file(const std::string& canonical_path) override {
    revealed.push_back(canonical_path);
  }
  std::optional<std::string> home_dir() override { return home; }
  Status<std::string> create_window(shell::WindowSettings settings) override {
    if (create_window_error) {
      return fail(*create_window_error);
    }
    created.push_back(settings);
    windows[settings.label] = std::make_unique<FakeWindow>(settings.label);
    return Ok{};
  }
  shell::WebWindow* window(std::string_view label) override {
    auto it = windows.find(std::string(label));
    return it == windows.end() ? nullptr : it->second.get();
  }
  shell::UrlSchemeService* url_scheme_service() override {
    return has_scheme_service ? &scheme_service : nullptr;
  }

  FakeWindow& add_window(const std::string& label) {
    auto& slot = windows[label];
    slot = std::make_unique<FakeWindow>(label);
    return *slot;
  }
  shell::AppHandle handle() { return shell::AppHandle(*this); }

  std::vector<std::string> opened;
  std::vector<std::string> revealed;
  std::optional<std::string> home;
  std::optional<std::string> create_window_error;
  std::vector<shell::WindowSettings> created;
  std::map<std::string, std::unique_ptr<FakeWindow>> windows;
  FakeUrlSchemeService scheme_service;
  bool has_scheme_service = true;

 private:
  const AppContext* context_;
};

// The context of this build, built once for all tests of a binary.
inline const AppContext& test_context() {
  static const AppContext context = [] {
    auto built = build_app_context(AppConfiguration::compiled_in());
    if (!built) {
      std::abort();
    }
    return std::move(built).value();
  }();
  return context;
}

}  // namespace vornik::testing
