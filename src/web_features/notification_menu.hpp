#pragma once

// The menu's Allow Notifications check item: what it shows and what toggling it does. It acts
// on the host notification_menu_host names.

#include <optional>
#include <string>

#include "config/app_configuration.hpp"
#include "url/url.hpp"
#include "web_features/notification_permission.hpp"

namespace vornik {

// Checked only when that host's kept answer allows; a host never asked shows unchecked.
bool notification_menu_checked(const std::optional<url::Url>& page, const AppConfiguration& config,
                               const NotificationAnswers& answers);

struct NotificationAnswerChange {
  std::string host;
  NotificationAnswer answer;
};

// The answer the user gave by toggling the item to `checked`, kept like one given to the
// question.
NotificationAnswerChange notification_menu_toggled(const std::optional<url::Url>& page,
                                                   const AppConfiguration& config, bool checked);

}  // namespace vornik
