#include "platform/gtk/engine_session.hpp"

#include <string>

#include "platform/gtk/desktop_notifications.hpp"
#include "platform/gtk/local_content_scheme.hpp"
#include "platform/gtk/notice_scheme.hpp"
#include "platform/gtk/spell_checking.hpp"

namespace vornik::platform::gtk {

EngineSession make_engine_session(GtkApplication* application, const AppContext& context) {
  EngineSession engine;
  engine.web_context.reset(webkit_web_context_new());
  // Cookies, storage and cache persist as a browser's do, under the application's own name.
  const std::string& id = context.config.identifier();
  CharPtr data_dir(g_build_filename(g_get_user_data_dir(), id.c_str(), nullptr));
  CharPtr cache_dir(g_build_filename(g_get_user_cache_dir(), id.c_str(), nullptr));
  engine.network_session.reset(webkit_network_session_new(data_dir.get(), cache_dir.get()));
  // No download handler: whatever the engine starts as a download is cancelled.
  g_signal_connect(engine.network_session.get(), "download-started",
                   G_CALLBACK(+[](WebKitNetworkSession*, WebKitDownload* download, gpointer) {
                     webkit_download_cancel(download);
                   }),
                   nullptr);
  register_notice_scheme(engine.web_context.get());
  configure_spell_checking(engine.web_context.get());
  attach_desktop_notifications(application, engine.web_context.get(), context.config);
  if (context.assets != nullptr) {
    register_local_content_scheme(engine.web_context.get(), *context.assets);
  }
  return engine;
}

}  // namespace vornik::platform::gtk
