/*
 * Changes a web view's zoom from window actions and from Control with the scroll wheel, and keeps
 * the level between runs when a state file is given. The actions and the wheel go through
 * set_level(); the view's own notification then leads to on_zoom_changed(), which stores the
 * result. The level itself lives in the view, not in a copy here.
 */
#include "platform/gtk/page_zoom.hpp"

#include "platform/gtk/gobject_ptr.hpp"

#include "browsing/kept_state.hpp"
#include "browsing/zoom_levels.hpp"
#include "platform/gtk/kept_state_file.hpp"

namespace vornik::platform::gtk {
namespace {

// Shared by the handlers below and deleted with the view. `kept` may be null, and then nothing is
// restored or stored.
struct PageZoom {
  WebKitWebView* view;
  KeptStateFile* kept;
  ScrollZoom scroll;
};

int current_level(WebKitWebView* view) {
  // The view holds a factor and the levels are percentages: 1.25 is looked up as 125. Where
  // zoom_level_from() gives nothing, kActualSize stands in.
  return zoom_level_from(webkit_web_view_get_zoom_level(view) * 100).value_or(kActualSize);
}

void set_level(WebKitWebView* view, int percent) {
  // An unchanged level is not set again, which spares a needless notification and store.
  if (percent != current_level(view)) {
    webkit_web_view_set_zoom_level(view, percent / 100.0);
  }
}

void on_zoom_changed(GObject*, GParamSpec*, gpointer data) {
  auto* zoom = static_cast<PageZoom*>(data);
  if (zoom->kept == nullptr) {
    return;
  }
  // Changes one field in a copy of the whole state, so that the other kept values survive.
  KeptState state = zoom->kept->state();
  state.zoom = current_level(zoom->view);
  zoom->kept->keep(state);
}

gboolean on_scroll(GtkEventControllerScroll* controller, double, double dy, gpointer data) {
  auto* zoom = static_cast<PageZoom*>(data);
  GdkModifierType modifiers =
      gtk_event_controller_get_current_event_state(GTK_EVENT_CONTROLLER(controller));
  // Without Control, FALSE lets the event go on to the view, which scrolls the page. With it, TRUE
  // stops the event, even when the level stays the same.
  if ((modifiers & GDK_CONTROL_MASK) == 0) {
    return FALSE;
  }
  // The ScrollZoom object persists between events, and each call gets the level as it is now, so
  // changes made by the actions count too.
  set_level(zoom->view, zoom->scroll.scrolled(current_level(zoom->view), dy));
  return TRUE;
}

void add_action(GtkApplicationWindow* window, const char* name, GCallback activate,
                PageZoom* zoom) {
  ObjectPtr<GSimpleAction> action(g_simple_action_new(name, nullptr));
  g_signal_connect(action.get(), "activate", activate, zoom);
  // The window's action map takes its own reference, so the local one can go.
  g_action_map_add_action(G_ACTION_MAP(window), G_ACTION(action.get()));
}

}  // namespace

void attach_page_zoom(GtkApplicationWindow* window, WebKitWebView* view, KeptStateFile* kept) {
  auto* zoom = new PageZoom{view, kept, {}};
  g_object_set_data_full(
      G_OBJECT(view), "vornik-page-zoom", zoom,
      +[](gpointer data) { delete static_cast<PageZoom*>(data); });
  // Done before the notification is connected below, so restoring the level does not store it
  // again.
  if (kept != nullptr) {
    set_level(view, kept->state().zoom);
  }
  // The engine keeps the level across the page's navigations; only its changes are kept here.
  g_signal_connect(view, "notify::zoom-level", G_CALLBACK(on_zoom_changed), zoom);

  add_action(window, "page-zoom-in", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
               WebKitWebView* zoomed = static_cast<PageZoom*>(data)->view;
               set_level(zoomed, zoom_in(current_level(zoomed)));
             }),
             zoom);
  add_action(window, "page-zoom-out", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
               WebKitWebView* zoomed = static_cast<PageZoom*>(data)->view;
               set_level(zoomed, zoom_out(current_level(zoomed)));
             }),
             zoom);
  add_action(window, "page-zoom-reset", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
               set_level(static_cast<PageZoom*>(data)->view, kActualSize);
             }),
             zoom);

  // Ahead of the view, which would scroll the page instead.
  GtkEventController* scroll = gtk_event_controller_scroll_new(
      static_cast<GtkEventControllerScrollFlags>(GTK_EVENT_CONTROLLER_SCROLL_VERTICAL));
  gtk_event_controller_set_propagation_phase(scroll, GTK_PHASE_CAPTURE);
  g_signal_connect(scroll, "scroll", G_CALLBACK(on_scroll), zoom);
  gtk_widget_add_controller(GTK_WIDGET(view), scroll);
}

}  // namespace vornik::platform::gtk
