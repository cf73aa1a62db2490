#include "platform/gtk/page_first_shortcuts.hpp"

#include <cstring>

#include "menu/keys.hpp"
#include "platform/gtk/gobject_ptr.hpp"

namespace vornik::platform::gtk {
namespace {

// The controller through which a GtkWindow runs its application's accelerators; it follows the
// application's list of them, so shortcuts added later come along.
constexpr const char* kApplicationShortcuts = "gtk-application-shortcuts";

ObjectPtr<GtkEventController> application_shortcuts(GtkWindow* window) {
  ObjectPtr<GListModel> controllers(gtk_widget_observe_controllers(GTK_WIDGET(window)));
  const guint count = g_list_model_get_n_items(controllers.get());
  for (guint i = 0; i < count; ++i) {
    ObjectPtr<GtkEventController> controller(
        GTK_EVENT_CONTROLLER(g_list_model_get_item(controllers.get(), i)));
    const char* name = gtk_event_controller_get_name(controller.get());
    if (GTK_IS_SHORTCUT_CONTROLLER(controller.get()) && name != nullptr &&
        std::strcmp(name, kApplicationShortcuts) == 0) {
      return controller;
    }
  }
  return nullptr;
}

}  // namespace

void let_page_handle_keys_first(GtkWindow* window) {
  if (!menu::kPageHasKeysFirst) {
    return;
  }
  ObjectPtr<GtkEventController> controller = application_shortcuts(window);
  if (!controller) {
    return;
  }
  // GTK runs it in the capture phase, ahead of the focused web view. The web view takes each key
  // to the page and, when the page leaves it unhandled (no preventDefault, no editing of its
  // own), hands it on up to the window: in the bubble phase the shortcuts see only those. The
  // window's shortcut manager files a controller by its phase when it is added, so it is taken
  // off and added again.
  gtk_widget_remove_controller(GTK_WIDGET(window), controller.get());
  gtk_event_controller_set_propagation_phase(controller.get(), GTK_PHASE_BUBBLE);
  gtk_widget_add_controller(GTK_WIDGET(window), controller.release());
}

}  // namespace vornik::platform::gtk
