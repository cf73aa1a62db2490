#pragma once

// The one web context and network session that every window's view shares.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <memory>

#include "config/app_context.hpp"
#include "platform/gtk/engine_downloads.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "shell/shell.hpp"

namespace vornik::platform::gtk {

struct EngineSession {
  ObjectPtr<WebKitWebContext> web_context;
  ObjectPtr<WebKitNetworkSession> network_session;
  std::unique_ptr<EngineDownloads> downloads;
};

// The context with the program's own schemes and notifications, and a network session that keeps
// the website data under the application's name and hands its downloads to the download road.
EngineSession make_engine_session(GtkApplication* application, const AppContext& context,
                                  shell::Services& services);

// What the first page need not wait for: the spelling dictionaries, which take tens of
// milliseconds of this thread, are loaded when `view` commits its first page (or ends its first
// load without one).
void complete_engine_session_after_first_page(const EngineSession& engine, WebKitWebView* view);

}  // namespace vornik::platform::gtk
