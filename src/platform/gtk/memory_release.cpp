#include "platform/gtk/memory_release.hpp"

#include <malloc.h>

namespace vornik::platform::gtk {
namespace {

// The first page runs its own start-up scripts after the load event.
constexpr guint kSettleSeconds = 2;

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) {
    return;
  }
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_load_changed), nullptr);
  g_timeout_add_seconds(
      kSettleSeconds,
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
