/*
 * Keeps a check item in step with the notification answer for the page in the first view. A toggle
 * goes through the core to become a stored answer, and the displayed state is computed afresh from
 * config and answers.
 */
#include "platform/gtk/notification_menu_state.hpp"

#include "web_features/notification_menu.hpp"

namespace vornik::platform::gtk {
namespace {

constexpr const char* kMenuAction = "allow-notifications";

void on_menu_change(GSimpleAction*, GVariant* value, gpointer data) {
  auto& context = *static_cast<NotificationsContext*>(data);
  // With this handler connected, GSimpleAction does not take over the requested state by itself;
  // the check moves when update_notification_menu() sets it.
  NotificationAnswerChange change = notification_menu_toggled(
      page_of(first_view(context)), context.config, g_variant_get_boolean(value) != FALSE);
  keep_notification_answer(context, change.host, change.answer);
}

}  // namespace

void add_notification_menu_action(NotificationsContext& context) {
  ObjectPtr<GSimpleAction> menu(
      g_simple_action_new_stateful(kMenuAction, nullptr, g_variant_new_boolean(FALSE)));
  g_signal_connect(menu.get(), "change-state", G_CALLBACK(on_menu_change), &context);
  // The application's action map keeps it alive from here.
  g_action_map_add_action(G_ACTION_MAP(context.application), G_ACTION(menu.get()));
  context.menu_action = menu.get();
  update_notification_menu(context);
}

void update_notification_menu(NotificationsContext& context) {
  // Allows calls before the action has been added.
  if (context.menu_action == nullptr) {
    return;
  }
  bool checked =
      notification_menu_checked(page_of(first_view(context)), context.config, context.answers);
  // Setting the state directly does not emit "change-state", so this does not come back as a
  // user's toggle.
  g_simple_action_set_state(context.menu_action, g_variant_new_boolean(checked));
}

}  // namespace vornik::platform::gtk
