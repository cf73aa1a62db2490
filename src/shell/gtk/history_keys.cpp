/*
 * Moves a web view through its history from two kinds of input, window actions and raw mouse
 * button presses, which meet in go_back and go_forward. attach_history_keys puts the actions on
 * the window and the button controller on the view. Both helpers first ask the view whether it can
 * move, so a request at either end of the history is dropped.
 */
#include "shell/gtk/history_keys.hpp"

namespace vornik::shell::gtk {
namespace {

// The side buttons as X11 and Wayland number them.
constexpr guint kBackButton = 8;
constexpr guint kForwardButton = 9;

void go_back(WebKitWebView* view) {
  if (webkit_web_view_can_go_back(view)) {
    webkit_web_view_go_back(view);
  }
}

void go_forward(WebKitWebView* view) {
  if (webkit_web_view_can_go_forward(view)) {
    webkit_web_view_go_forward(view);
  }
}

gboolean on_event(GtkEventControllerLegacy*, GdkEvent* event, gpointer view) {
  if (gdk_event_get_event_type(event) != GDK_BUTTON_PRESS) {
    return FALSE;
  }
  switch (gdk_button_event_get_button(event)) {
    case kBackButton:
      go_back(WEBKIT_WEB_VIEW(view));
      // TRUE stops the press here even when there was no history to move through.
      return TRUE;
    case kForwardButton:
      go_forward(WEBKIT_WEB_VIEW(view));
      return TRUE;
    default:
      return FALSE;
  }
}

void add_action(GtkApplicationWindow* window, const char* name, GCallback activate,
                WebKitWebView* view) {
  GSimpleAction* action = g_simple_action_new(name, nullptr);
  // The connection ends with the view, so an action still on the window afterwards is never called
  // with a stale pointer.
  g_signal_connect_object(action, "activate", activate, view, static_cast<GConnectFlags>(0));
  g_action_map_add_action(G_ACTION_MAP(window), G_ACTION(action));
  g_object_unref(action);
}

}  // namespace

void attach_history_keys(GtkApplicationWindow* window, WebKitWebView* view) {
  add_action(window, "back", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
               go_back(WEBKIT_WEB_VIEW(data));
             }),
             view);
  add_action(window, "forward", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
               go_forward(WEBKIT_WEB_VIEW(data));
             }),
             view);
  // A legacy controller sees the raw press and leaves every other button to the view.
  GtkEventController* buttons = gtk_event_controller_legacy_new();
  // Capture runs ahead of the target and bubble phases, so on_event can claim a side button before
  // handlers there.
  gtk_event_controller_set_propagation_phase(buttons, GTK_PHASE_CAPTURE);
  g_signal_connect(buttons, "event", G_CALLBACK(on_event), view);
  // The view takes ownership of the controller, hence no unref.
  gtk_widget_add_controller(GTK_WIDGET(view), buttons);
}

}  // namespace vornik::shell::gtk
