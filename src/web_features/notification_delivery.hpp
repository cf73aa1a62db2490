#pragma once

// What reaches the desktop of a notification the page shows, and what the engine is told of
// the kept answers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_configuration.hpp"
#include "url/url.hpp"
#include "web_features/notification_permission.hpp"

namespace vornik {

// As the engine hands it; an absent text is empty.
struct PageNotification {
  std::string_view title;
  std::string_view body;
  std::string_view tag;
  // The engine's number for it, unique for the run.
  std::uint64_t engine_id = 0;
};

struct DesktopNotification {
  // desktop_notification_id's, which a click hands back.
  std::string id;
  std::string host;
  // Plain text, never markup.
  std::string title;
  std::optional<std::string> body;
  // A themed icon's name: the application's own.
  std::string icon;
};

// None when `page` (the showing document's address) may not show notifications; then nothing
// reaches the desktop, by the engine's way either.
std::optional<DesktopNotification> notification_to_show(const std::optional<url::Url>& page,
                                                        const AppConfiguration& config,
                                                        const NotificationAnswers& answers,
                                                        const PageNotification& shown);

// The kept answers as the engine takes them: origins of this scheme and these hosts, on the
// scheme's default port.
struct NotificationOrigins {
  std::string scheme;
  std::vector<std::string> allowed_hosts;
  std::vector<std::string> denied_hosts;
};
NotificationOrigins notification_origins(const NotificationAnswers& answers);

}  // namespace vornik
