#include "platform/gtk/url_opener.hpp"

#include <gtk/gtk.h>

#include "page/external_opening.hpp"
#include "platform/gtk/gobject_ptr.hpp"

namespace vornik::platform::gtk {

void open_with_default_handler(const std::string& url, const StartEnvironment& environment) {
  if (!reaches_system_unchanged(url)) {
    return;
  }
  ObjectPtr<GAppLaunchContext> launch;
  if (GdkDisplay* display = gdk_display_get_default()) {
    launch.reset(G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)));
  }
  if (launch) {
    // The browser or mail program gets the user's environment, not the shell's choices.
    give_back_user_environment(launch.get(), environment);
  }
  g_app_info_launch_default_for_uri_async(url.c_str(), launch.get(), nullptr, nullptr, nullptr);
}

}  // namespace vornik::platform::gtk
