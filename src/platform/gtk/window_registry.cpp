/*
 * Looks windows up by label and moves a closed one into a second list instead of destroying it, so
 * code still running on that window keeps a live object.
 */
#include "platform/gtk/window_registry.hpp"

#include <utility>

namespace vornik::platform::gtk {

GtkWebWindow* WindowRegistry::find(std::string_view label) const {
  auto it = open_.find(label);
  return it == open_.end() ? nullptr : it->second.get();
}

void WindowRegistry::add(std::string label, std::unique_ptr<GtkWebWindow> window) {
  // A label that is already taken keeps its present window, and the new one is destroyed.
  open_.emplace(std::move(label), std::move(window));
}

void WindowRegistry::close(std::string_view label) {
  auto it = open_.find(label);
  if (it != open_.end()) {
    // Moved out before the erase, which would otherwise destroy the window with its map entry.
    closed_.push_back(std::move(it->second));
    open_.erase(it);
  }
}

void WindowRegistry::show_all() {
  for (auto& [label, window] : open_) {
    window->show();
  }
}

void WindowRegistry::show_unshown() {
  for (auto& [label, window] : open_) {
    if (!window->shown()) {
      window->show();
    }
  }
}

void WindowRegistry::join_application(GtkApplication* application, std::string& activation_token) {
  for (auto& [label, window] : open_) {
    window->join_application(application, activation_token);
  }
}

}  // namespace vornik::platform::gtk
