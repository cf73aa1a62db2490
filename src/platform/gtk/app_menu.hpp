#pragma once

// The standard application menu with its actions and shortcuts.

#include <gtk/gtk.h>

#include <string>

namespace vornik::platform::gtk {

struct AboutInfo {
  std::string product_name;
  std::string version;
  std::string icon_name;
};

// Installs the menu bar and the app.* actions on the application. Call from "startup".
void install_app_menu(GtkApplication* application, const AboutInfo& about);

}  // namespace vornik::platform::gtk
