/*
 * Follows the view's load events until the core names a delay for one, then runs malloc_trim once,
 * that many seconds later.
 */
#include "platform/gtk/memory_release.hpp"

#include <malloc.h>

#include "platform/gtk/load_stage.hpp"
#include "window/first_load.hpp"

namespace vornik::platform::gtk {

namespace {

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  std::optional<std::chrono::seconds> delay = memory_release_delay(page_load_stage(event));
  if (!delay) {
    return;
  }
  // Later loads must not schedule another trim. Handlers are matched by function and data, so the
  // null here has to equal the one given on connecting.
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_load_changed), nullptr);
  g_timeout_add_seconds(
      static_cast<guint>(delay->count()),
      +[](gpointer) -> gboolean {
        malloc_trim(0);
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

}  // namespace

void release_memory_after_first_load(WebKitWebView* view) {
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
}

}  // namespace vornik::platform::gtk
