#pragma once

// The core's menu table (src/menu) as the application's menu bar, actions and accelerators.

#include <gtk/gtk.h>

#include <string>

#include "shell/shell.hpp"

namespace vornik::platform::gtk {

struct AboutInfo {
  std::string product_name;
  std::string version;
  std::string icon_name;
};

// Installs the menu bar and the app.* actions on the application. Call from "startup".
// `opener`: what Open in Browser hands the page's address to; it outlives the application.
void install_app_menu(GtkApplication* application, const AboutInfo& about, shell::AppHandle opener);

}  // namespace vornik::platform::gtk
