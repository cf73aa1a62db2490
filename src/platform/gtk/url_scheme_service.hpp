#pragma once

// The URL-scheme service: the program's schemes, and the URLs of each request of the system to
// open the program, handed to its listeners.

#include <string>
#include <vector>

#include "shell/shell.hpp"

namespace vornik::platform::gtk {

class GtkUrlSchemeService final : public shell::UrlSchemeService {
 public:
  explicit GtkUrlSchemeService(std::vector<std::string> schemes) : schemes_(std::move(schemes)) {}
  const std::vector<std::string>& schemes() const override { return schemes_; }
  void add_listener(shell::OpenUrlsListener listener) override {
    listeners_.push_back(std::move(listener));
  }
  void notify(std::vector<std::string> urls);

 private:
  std::vector<std::string> schemes_;
  std::vector<shell::OpenUrlsListener> listeners_;
};

}  // namespace vornik::platform::gtk
