/*
 * Checks what becomes of a page's notification on its way to the desktop, and how the kept answers
 * are passed to the engine. notification_to_show weighs the page, the configuration and the
 * answers, and returns either the desktop's notification or nothing. notification_origins splits
 * the same answers into allowed and denied hosts.
 */
#include "web_features/notification_delivery.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "page_cases.hpp"

namespace vornik {
namespace {

using testing::config;
using testing::parsed;

// The denied host is the parent domain of the allowed one, so matching by domain ending would mix
// the two up.
const NotificationAnswers& allowed() {
  static const NotificationAnswers answers{{"app.example.com", NotificationAnswer::Allowed},
                                           {"example.com", NotificationAnswer::Denied}};
  return answers;
}

TEST(NotificationDelivery, AnAllowedServicePagesNotificationReachesTheDesktopAsItIs) {
  auto desktop = notification_to_show(parsed("https://app.example.com/inbox"), config(), allowed(),
                                      {"Session <b>at</b> 5", "With <i>Ana</i>", "", 7});
  // Stops the test here if there is no value, before the lines below dereference it.
  ASSERT_TRUE(desktop);
  // Without a tag the id is made from the notification's number.
  EXPECT_EQ(desktop->id, "notification 7");
  EXPECT_EQ(desktop->host, "app.example.com");
  EXPECT_EQ(desktop->title, "Session <b>at</b> 5");
  EXPECT_EQ(desktop->body, "With <i>Ana</i>");
  EXPECT_EQ(desktop->icon, config().identifier());
}

TEST(NotificationDelivery, ATagNamesTheOneItReplacesAndAnEmptyBodyIsLeftOut) {
  auto desktop = notification_to_show(parsed("https://app.example.com/"), config(), allowed(),
                                      {"Reminder", "", "session", 8});
  ASSERT_TRUE(desktop);
  // With a tag the number 8 is left out, so the same tag from the same host gives the same id
  // again. The host in it keeps equal tags of two hosts apart.
  EXPECT_EQ(desktop->id, "tag app.example.com session");
  EXPECT_EQ(desktop->body, std::nullopt);
}

struct ShowCase {
  const char* name;
  std::optional<url::Url> page;
  NotificationAnswers answers;
};

TEST(NotificationDelivery, NothingReachesTheDesktopFromAPageNotAllowed) {
  // An answer alone is not enough: the page off the service is refused although its host is stored
  // as allowed. Answers are kept by host without a port, so the one on port 8443 must be turned
  // away by the page check.
  const ShowCase rows[] = {
      {"refused_host", parsed("https://example.com/"), allowed()},
      {"never_asked", parsed("https://app.example.com/"), {}},
      {"off_the_service_though_allowed",
       parsed("https://elsewhere.example.org/"),
       {{"elsewhere.example.org", NotificationAnswer::Allowed}}},
      {"other_port", parsed("https://app.example.com:8443/"), allowed()},
      {"no_page", std::nullopt, allowed()},
  };
  for (const ShowCase& row : rows) {
    EXPECT_FALSE(notification_to_show(row.page, config(), row.answers, {"t", "b", "", 1}))
        << row.name;
  }
}

TEST(NotificationDelivery, TheEngineIsToldTheKeptAnswersAsHttpsOrigins) {
  NotificationOrigins origins =
      notification_origins({{"app.example.com", NotificationAnswer::Allowed},
                            {"example.com", NotificationAnswer::Denied},
                            {"other.example.com", NotificationAnswer::Allowed}});
  EXPECT_EQ(origins.scheme, "https");
  EXPECT_EQ(origins.allowed_hosts,
            (std::vector<std::string>{"app.example.com", "other.example.com"}));
  EXPECT_EQ(origins.denied_hosts, std::vector<std::string>{"example.com"});
  EXPECT_TRUE(notification_origins({}).allowed_hosts.empty());
}

}  // namespace
}  // namespace vornik
