#pragma once

// The one web context and network session that every window's view shares.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "config/app_context.hpp"
#include "platform/gtk/gobject_ptr.hpp"

namespace vornik::platform::gtk {

struct EngineSession {
  ObjectPtr<WebKitWebContext> web_context;
  ObjectPtr<WebKitNetworkSession> network_session;
};

// The context with the program's own schemes, spelling and notifications, and a network session
// that keeps the website data under the application's name.
EngineSession make_engine_session(GtkApplication* application, const AppContext& context);

}  // namespace vornik::platform::gtk
