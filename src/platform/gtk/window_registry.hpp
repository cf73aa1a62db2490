#pragma once

// The shell's windows by label, and those closed but not yet freed.

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gtk/gtk_web_window.hpp"

namespace vornik::platform::gtk {

class WindowRegistry {
 public:
  bool contains(std::string_view label) const { return open_.count(label) != 0; }
  GtkWebWindow* find(std::string_view label) const;
  void add(std::string label, std::unique_ptr<GtkWebWindow> window);
  // Out of the registry; freed with it, after the destroy signal has finished with the window.
  void close(std::string_view label);
  void clear() { open_.clear(); }
  void show_all();
  // Shows the windows that are not shown yet and leaves the others as they are.
  void show_unshown();
  // Gives each window the application's identity and shows it, with the start's token.
  void join_application(GtkApplication* application, std::string& activation_token);

 private:
  // Declared first, so the open windows go first, as they would one by one.
  std::vector<std::unique_ptr<GtkWebWindow>> closed_;
  std::map<std::string, std::unique_ptr<GtkWebWindow>, std::less<>> open_;
};

}  // namespace vornik::platform::gtk
