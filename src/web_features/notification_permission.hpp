#pragma once

// Who may show notifications on the desktop, what the user is asked, and the file in which the
// answers are kept between runs.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "config/app_configuration.hpp"
#include "url/url.hpp"
#include "web_features/media_permission.hpp"

namespace vornik {

enum class NotificationAnswer { Allowed, Denied };

// The user's answers, per host.
using NotificationAnswers = std::map<std::string, NotificationAnswer, std::less<>>;

// A service page is asked once and then gets the kept answer; every other page is refused
// without a question. `page` is the requesting document's address.
PermissionVerdict decide_notification_request(const url::Url& page, const AppConfiguration& config,
                                              const NotificationAnswers& answers);

// What the page is told when it asks what it may do without asking the user.
enum class NotificationState { Granted, Denied, Prompt };
NotificationState notification_state(const url::Url& page, const AppConfiguration& config,
                                     const NotificationAnswers& answers);

// "app.vornik.io wants to show notifications".
std::string notification_request_text(std::string_view host);

// The host whose answer the menu's check item shows and changes: the window's page's, when that
// is a service page, otherwise the primary service host.
std::string notification_menu_host(const std::optional<url::Url>& page,
                                   const AppConfiguration& config);

// The kept file: a first line naming the format, then one "<host> allowed|denied" a line. A file
// that is not exactly that gives no answers at all, as if nothing had been asked yet.
NotificationAnswers parse_notification_answers(std::string_view text);
std::string format_notification_answers(const NotificationAnswers& answers);

}  // namespace vornik
