#include "platform/gtk/engine_session.hpp"

#include <string>

#include "platform/gtk/desktop_notifications.hpp"
#include "platform/gtk/load_stage.hpp"
#include "platform/gtk/local_content_scheme.hpp"
#include "platform/gtk/notice_scheme.hpp"
#include "platform/gtk/spell_checking.hpp"
#include "window/first_load.hpp"
#include "window/website_data.hpp"

namespace vornik::platform::gtk {
namespace {

constexpr char kSpellingStart[] = "vornik-spelling-start";

// The context carries when its dictionaries load; it outlives every view.
SpellingStart& spelling_start_of(WebKitWebContext* context) {
  auto* start = static_cast<SpellingStart*>(g_object_get_data(G_OBJECT(context), kSpellingStart));
  if (start == nullptr) {
    start = new SpellingStart();
    g_object_set_data_full(
        G_OBJECT(context), kSpellingStart, start,
        +[](gpointer data) { delete static_cast<SpellingStart*>(data); });
  }
  return *start;
}

void on_first_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  const PageLoadStage stage = page_load_stage(event);
  if (!SpellingStart::first_page_reached(stage)) {
    return;
  }
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_first_load_changed),
                                       data);
  auto* context = static_cast<WebKitWebContext*>(data);
  if (spelling_start_of(context).on_first_page_load(stage)) {
    configure_spell_checking(context);
  }
}

}  // namespace

EngineSession make_engine_session(GtkApplication* application, const AppContext& context,
                                  shell::Services& services) {
  EngineSession engine;
  engine.web_context.reset(webkit_web_context_new());
  WebsiteDataFolders folders = website_data_folders(g_get_user_data_dir(), g_get_user_cache_dir(),
                                                    context.config.identifier());
  engine.network_session.reset(
      webkit_network_session_new(folders.data.c_str(), folders.cache.c_str()));
  engine.downloads = std::make_unique<EngineDownloads>(application, context.config, services);
  engine.downloads->attach(engine.network_session.get());
  register_notice_scheme(engine.web_context.get());
  attach_desktop_notifications(application, engine.web_context.get(), context.config);
  if (context.assets != nullptr) {
    register_local_content_scheme(engine.web_context.get(), *context.assets);
  }
  return engine;
}

void complete_engine_session_after_first_page(const EngineSession& engine, WebKitWebView* view) {
  // The spelling is checked in this process, so no web process misses the languages.
  g_signal_connect(view, "load-changed", G_CALLBACK(on_first_load_changed),
                   engine.web_context.get());
}

}  // namespace vornik::platform::gtk
