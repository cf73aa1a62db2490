#include "platform/gtk/history_keys.hpp"

#include <string>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/scripts.hpp"

namespace vornik::platform::gtk {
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
      return TRUE;
    case kForwardButton:
      go_forward(WEBKIT_WEB_VIEW(view));
      return TRUE;
    default:
      return FALSE;
  }
}

void on_page_key(WebKitUserContentManager*, JSCValue* value, gpointer view) {
  if (!jsc_value_is_string(value)) {
    return;
  }
  CharPtr text(jsc_value_to_string(value));
  std::string_view where = text ? text.get() : "";
  if (where == kHistoryBack) {
    go_back(WEBKIT_WEB_VIEW(view));
  } else if (where == kHistoryForward) {
    go_forward(WEBKIT_WEB_VIEW(view));
  }
}

// A key pressed in the view went to the page, and the script answers for it; should the engine
// hand it on to the window as well, acting here too would go two steps.
bool focus_in_view(GtkWidget* window, WebKitWebView* view) {
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(window));
  return focus != nullptr &&
         (focus == GTK_WIDGET(view) || gtk_widget_is_ancestor(focus, GTK_WIDGET(view)));
}

gboolean on_window_key(GtkWidget* window, GVariant* back, gpointer view) {
  if (focus_in_view(window, WEBKIT_WEB_VIEW(view))) {
    return FALSE;
  }
  if (g_variant_get_boolean(back)) {
    go_back(WEBKIT_WEB_VIEW(view));
  } else {
    go_forward(WEBKIT_WEB_VIEW(view));
  }
  return TRUE;
}

void add_window_key(GtkEventController* keys, const char* trigger, bool back, WebKitWebView* view) {
  GtkShortcut* shortcut = gtk_shortcut_new(gtk_shortcut_trigger_parse_string(trigger),
                                           gtk_callback_action_new(on_window_key, view, nullptr));
  gtk_shortcut_set_arguments(shortcut, g_variant_new_boolean(back));
  gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(keys), shortcut);
}

}  // namespace

void install_history_keys(WebKitUserContentManager* content) {
  webkit_user_content_manager_register_script_message_handler(content, kHistoryHandler,
                                                              kHistoryWorld);
  add_user_script(content, kHistoryKeysScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                  kHistoryWorld);
}

void attach_history_keys(GtkApplicationWindow* window, WebKitWebView* view) {
  std::string signal = std::string("script-message-received::") + kHistoryHandler;
  g_signal_connect_object(webkit_web_view_get_user_content_manager(view), signal.c_str(),
                          G_CALLBACK(on_page_key), view, static_cast<GConnectFlags>(0));

  // In the bubble phase, as the application's shortcuts: a focused entry has the key first.
  GtkEventController* keys = gtk_shortcut_controller_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_BUBBLE);
  add_window_key(keys, "<Alt>Left", true, view);
  add_window_key(keys, "<Alt>Right", false, view);
  gtk_widget_add_controller(GTK_WIDGET(window), keys);

  // A legacy controller sees the raw press and leaves every other button to the view.
  GtkEventController* buttons = gtk_event_controller_legacy_new();
  gtk_event_controller_set_propagation_phase(buttons, GTK_PHASE_CAPTURE);
  g_signal_connect(buttons, "event", G_CALLBACK(on_event), view);
  gtk_widget_add_controller(GTK_WIDGET(view), buttons);
}

}  // namespace vornik::platform::gtk
