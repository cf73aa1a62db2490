/*
 * Shows and changes one host's kept answer; both functions find the host the same way, so the tick
 * and the toggle agree when given the same page and config.
 */
#include "web_features/notification_menu.hpp"

namespace vornik {

bool notification_menu_checked(const std::optional<url::Url>& page, const AppConfiguration& config,
                               const NotificationAnswers& answers) {
  auto it = answers.find(notification_menu_host(page, config));
  return it != answers.end() && it->second == NotificationAnswer::Allowed;
}

// Only returns the change; the caller has to store it.
NotificationAnswerChange notification_menu_toggled(const std::optional<url::Url>& page,
                                                   const AppConfiguration& config, bool checked) {
  return {notification_menu_host(page, config),
          checked ? NotificationAnswer::Allowed : NotificationAnswer::Denied};
}

}  // namespace vornik
