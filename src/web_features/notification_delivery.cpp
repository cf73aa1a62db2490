/*
 * Builds the desktop's notification from the page's once the kept answers allow it, and sorts
 * those answers into the two host lists the engine takes.
 */
#include "web_features/notification_delivery.hpp"

#include "web_features/notification_ids.hpp"

namespace vornik {

std::optional<DesktopNotification> notification_to_show(const std::optional<url::Url>& page,
                                                        const AppConfiguration& config,
                                                        const NotificationAnswers& answers,
                                                        const PageNotification& shown) {
  // An absent page is tested first, as it must not be dereferenced. Ask counts as a refusal here:
  // nothing is shown before the user has answered.
  if (!page || decide_notification_request(*page, config, answers) != PermissionVerdict::Allow) {
    return std::nullopt;
  }
  std::string host(page->host());
  DesktopNotification desktop;
  // Needs host intact, so it comes before the move below.
  desktop.id = desktop_notification_id(host, shown.tag, shown.engine_id);
  desktop.host = std::move(host);
  desktop.title = std::string(shown.title);
  // An empty body leaves the optional unset.
  if (!shown.body.empty()) {
    desktop.body = std::string(shown.body);
  }
  desktop.icon = config.identifier();
  return desktop;
}

NotificationOrigins notification_origins(const NotificationAnswers& answers) {
  // Only service pages are ever answered, and they are HTTPS on the default port.
  NotificationOrigins origins{"https", {}, {}};
  for (const auto& [host, answer] : answers) {
    (answer == NotificationAnswer::Allowed ? origins.allowed_hosts : origins.denied_hosts)
        .push_back(host);
  }
  return origins;
}

}  // namespace vornik
