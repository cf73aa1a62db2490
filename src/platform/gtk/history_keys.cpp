#include "platform/gtk/history_keys.hpp"

#include <optional>
#include <string>

#include "menu/history_keys.hpp"
#include "names/shared_names.hpp"
#include "platform/gtk/accelerators.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/script_messages.hpp"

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

void go(WebKitWebView* view, menu::Direction direction) {
  if (direction == menu::Direction::Back) {
    go_back(view);
  } else {
    go_forward(view);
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

void on_page_key(WebKitWebView* view, JSCValue* value) {
  if (!jsc_value_is_string(value)) {
    return;
  }
  CharPtr text(jsc_value_to_string(value));
  if (std::optional<menu::Direction> direction = menu::history_direction(text ? text.get() : "")) {
    go(view, *direction);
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
  go(WEBKIT_WEB_VIEW(view),
     g_variant_get_boolean(back) ? menu::Direction::Back : menu::Direction::Forward);
  return TRUE;
}

void add_window_key(GtkEventController* keys, const menu::HistoryShortcut& key,
                    WebKitWebView* view) {
  const std::string trigger = gtk_accelerator(key.shortcut);
  GtkShortcut* shortcut = gtk_shortcut_new(gtk_shortcut_trigger_parse_string(trigger.c_str()),
                                           gtk_callback_action_new(on_window_key, view, nullptr));
  gtk_shortcut_set_arguments(shortcut,
                             g_variant_new_boolean(key.direction == menu::Direction::Back));
  gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(keys), shortcut);
}

}  // namespace

void attach_history_keys(GtkApplicationWindow* window, WebKitWebView* view) {
  // The keys the history keys' script (document_scripts) saw the page leave alone.
  listen_to_view_messages(view, kHistoryHandler, kHistoryWorld,
                          [view](JSCValue* value) { on_page_key(view, value); });

  // In the bubble phase, as the application's shortcuts: a focused entry has the key first.
  GtkEventController* keys = gtk_shortcut_controller_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_BUBBLE);
  for (const menu::HistoryShortcut& key : menu::history_shortcuts(kKeysPlatform)) {
    add_window_key(keys, key, view);
  }
  gtk_widget_add_controller(GTK_WIDGET(window), keys);

  // A legacy controller sees the raw press and leaves every other button to the view.
  GtkEventController* buttons = gtk_event_controller_legacy_new();
  gtk_event_controller_set_propagation_phase(buttons, GTK_PHASE_CAPTURE);
  g_signal_connect(buttons, "event", G_CALLBACK(on_event), view);
  gtk_widget_add_controller(GTK_WIDGET(view), buttons);
}

}  // namespace vornik::platform::gtk
