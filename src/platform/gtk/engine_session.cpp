#include "platform/gtk/engine_session.hpp"

#include <string>

#include "platform/gtk/desktop_notifications.hpp"
#include "platform/gtk/local_content_scheme.hpp"
#include "platform/gtk/notice_scheme.hpp"
#include "platform/gtk/spell_checking.hpp"

namespace vornik::platform::gtk {
namespace {

constexpr char kSpellingSet[] = "vornik-spelling-set";

void configure_spelling_once(WebKitWebContext* context) {
  if (g_object_get_data(G_OBJECT(context), kSpellingSet) != nullptr) {
    return;
  }
  g_object_set_data(G_OBJECT(context), kSpellingSet, GINT_TO_POINTER(1));
  configure_spell_checking(context);
}

void on_first_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer context) {
  // A failed load finishes without committing.
  if (event != WEBKIT_LOAD_COMMITTED && event != WEBKIT_LOAD_FINISHED) {
    return;
  }
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_first_load_changed),
                                       context);
  configure_spelling_once(static_cast<WebKitWebContext*>(context));
}

struct IdleSpelling {
  GWeakRef context;
};

gboolean on_idle_spelling(gpointer data) {
  auto* idle = static_cast<IdleSpelling*>(data);
  ObjectPtr<WebKitWebContext> context(
      static_cast<WebKitWebContext*>(g_weak_ref_get(&idle->context)));
  if (context) {
    configure_spelling_once(context.get());
  }
  return G_SOURCE_REMOVE;
}

void free_idle_spelling(gpointer data) {
  auto* idle = static_cast<IdleSpelling*>(data);
  g_weak_ref_clear(&idle->context);
  delete idle;
}

}  // namespace

EngineSession make_engine_session(GtkApplication* application, const AppContext& context,
                                  shell::Services& services) {
  EngineSession engine;
  engine.web_context.reset(webkit_web_context_new());
  // Cookies, storage and cache persist as a browser's do, under the application's own name.
  const std::string& id = context.config.identifier();
  CharPtr data_dir(g_build_filename(g_get_user_data_dir(), id.c_str(), nullptr));
  CharPtr cache_dir(g_build_filename(g_get_user_cache_dir(), id.c_str(), nullptr));
  engine.network_session.reset(webkit_network_session_new(data_dir.get(), cache_dir.get()));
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
  // The spelling is checked in this process, so no web process misses the languages. The commit
  // comes before the page can take typing. The context outlives every view.
  g_signal_connect(view, "load-changed", G_CALLBACK(on_first_load_changed),
                   engine.web_context.get());
}

void complete_engine_session_when_idle(const EngineSession& engine) {
  auto* idle = new IdleSpelling{};
  g_weak_ref_init(&idle->context, engine.web_context.get());
  g_idle_add_full(G_PRIORITY_LOW, on_idle_spelling, idle, free_idle_spelling);
}

}  // namespace vornik::platform::gtk
