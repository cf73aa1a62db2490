/*
 * Brings the zoom actions, the scroll wheel and the engine's own zoom changes to one ZoomControl
 * per view. The actions and the wheel read the engine's present level, ask the control for an
 * answer and apply the level it holds. A level that changes comes back through the notify signal,
 * so the control hears of it whoever set it. The view owns the shared state and frees it when it
 * goes.
 */
#include "platform/gtk/page_zoom.hpp"

#include "platform/gtk/gobject_ptr.hpp"

#include "browsing/zoom_control.hpp"
#include "platform/gtk/kept_state_file.hpp"

namespace vornik::platform::gtk {
namespace {

struct PageZoom {
  WebKitWebView* view;
  ZoomControl control;
};

// The engine's factor in the core's percent.
double engine_level(WebKitWebView* view) {
  return webkit_web_view_get_zoom_level(view) * 100;
}

void apply(WebKitWebView* view, const ZoomAnswer& answer) {
  // An answer without a level leaves the engine's zoom as it is.
  if (answer.level) {
    // Undoes the scaling of engine_level: 125 percent becomes a factor of 1.25.
    webkit_web_view_set_zoom_level(view, *answer.level / 100.0);
  }
}

void on_zoom_changed(GObject*, GParamSpec*, gpointer data) {
  auto* zoom = static_cast<PageZoom*>(data);
  zoom->control.engine_changed(engine_level(zoom->view));
}

gboolean on_scroll(GtkEventControllerScroll* controller, double, double dy, gpointer data) {
  auto* zoom = static_cast<PageZoom*>(data);
  GdkModifierType modifiers =
      gtk_event_controller_get_current_event_state(GTK_EVENT_CONTROLLER(controller));
  ZoomAnswer answer =
      zoom->control.scrolled(engine_level(zoom->view), dy, (modifiers & GDK_CONTROL_MASK) != 0);
  apply(zoom->view, answer);
  // True stops the event here, so the page does not scroll as well; false lets it go on to the
  // view.
  return answer.taken;
}

using Step = ZoomAnswer (ZoomControl::*)(double);

// The step is a template argument, so each action gets a plain function of its own and the
// signal's data stays free for the PageZoom.
template <Step step>
void on_action(GSimpleAction*, GVariant*, gpointer data) {
  auto* zoom = static_cast<PageZoom*>(data);
  apply(zoom->view, (zoom->control.*step)(engine_level(zoom->view)));
}

void add_action(GtkApplicationWindow* window, const char* name, GCallback activate,
                PageZoom* zoom) {
  ObjectPtr<GSimpleAction> action(g_simple_action_new(name, nullptr));
  g_signal_connect(action.get(), "activate", activate, zoom);
  g_action_map_add_action(G_ACTION_MAP(window), G_ACTION(action.get()));
}

}  // namespace

void attach_page_zoom(GtkApplicationWindow* window, WebKitWebView* view, KeptStateFile* kept) {
  auto* zoom = new PageZoom{view, ZoomControl(kept != nullptr ? &kept->store() : nullptr)};
  g_object_set_data_full(
      G_OBJECT(view), "vornik-page-zoom", zoom,
      +[](gpointer data) { delete static_cast<PageZoom*>(data); });
  // Applied before the notify handler is connected, so opening at the kept level is not itself
  // reported as a change.
  apply(view, zoom->control.page_opened(engine_level(view)));
  g_signal_connect(view, "notify::zoom-level", G_CALLBACK(on_zoom_changed), zoom);

  add_action(window, "page-zoom-in", G_CALLBACK(on_action<&ZoomControl::zoom_in>), zoom);
  add_action(window, "page-zoom-out", G_CALLBACK(on_action<&ZoomControl::zoom_out>), zoom);
  add_action(window, "page-zoom-reset", G_CALLBACK(on_action<&ZoomControl::reset>), zoom);

  // Ahead of the view, which would scroll the page instead.
  GtkEventController* scroll = gtk_event_controller_scroll_new(
      static_cast<GtkEventControllerScrollFlags>(GTK_EVENT_CONTROLLER_SCROLL_VERTICAL));
  gtk_event_controller_set_propagation_phase(scroll, GTK_PHASE_CAPTURE);
  g_signal_connect(scroll, "scroll", G_CALLBACK(on_scroll), zoom);
  gtk_widget_add_controller(GTK_WIDGET(view), scroll);
}

}  // namespace vornik::platform::gtk
