/*
 * Checks the menu item that shows and changes whether notifications are allowed.
 * notification_menu_checked reads the stored answers, and notification_menu_toggled returns the
 * change to be stored. Both pick the host in the same way: the page's own if it is one of the
 * service's, otherwise the primary host, app.example.com.
 */
#include "web_features/notification_menu.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "page_cases.hpp"

namespace vornik {
namespace {

using testing::config;
using testing::parsed;

struct MenuCase {
  const char* name;
  const char* page;  // nullptr: no page showing
  NotificationAnswers answers;
  bool checked;
};

void PrintTo(const MenuCase& row, std::ostream* out) {
  *out << row.name;
}

// The null check has to come first, since building the std::string for parsed from a null pointer
// is undefined.
std::optional<url::Url> page_of(const char* text) {
  if (text == nullptr) {
    return std::nullopt;
  }
  return parsed(text);
}

class NotificationMenuCheck : public ::testing::TestWithParam<MenuCase> {};

TEST_P(NotificationMenuCheck, ShowsWhetherTheMenusHostIsAllowed) {
  EXPECT_EQ(notification_menu_checked(page_of(GetParam().page), config(), GetParam().answers),
            GetParam().checked);
}

// An unasked host looks the same as a refused one: unchecked. For the page off the service, its
// own Denied is ignored and the primary host's Allowed sets the check mark.
INSTANTIATE_TEST_SUITE_P(
    Pages, NotificationMenuCheck,
    ::testing::Values(MenuCase{"never_asked", "https://app.example.com/", {}, false},
                      MenuCase{"allowed",
                               "https://app.example.com/",
                               {{"app.example.com", NotificationAnswer::Allowed}},
                               true},
                      MenuCase{"refused",
                               "https://app.example.com/",
                               {{"app.example.com", NotificationAnswer::Denied}},
                               false},
                      MenuCase{"another_service_host_allowed",
                               "https://example.com/",
                               {{"app.example.com", NotificationAnswer::Allowed}},
                               false},
                      MenuCase{"page_off_the_service_shows_the_primary_host",
                               "https://elsewhere.example.org/",
                               {{"app.example.com", NotificationAnswer::Allowed},
                                {"elsewhere.example.org", NotificationAnswer::Denied}},
                               true},
                      MenuCase{"no_page_shows_the_primary_host",
                               nullptr,
                               {{"app.example.com", NotificationAnswer::Allowed}},
                               true}),
    [](const auto& row) { return std::string(row.param.name); });

// Unchecking yields an explicit Denied and does not return the host to unasked. The second page is
// off the service, so its change goes to app.example.com and not to elsewhere.example.org.
TEST(NotificationMenuToggle, CheckingAllowsAndUncheckingRefusesTheMenusHost) {
  NotificationAnswerChange on =
      notification_menu_toggled(parsed("https://example.com/x"), config(), true);
  EXPECT_EQ(on.host, "example.com");
  EXPECT_EQ(on.answer, NotificationAnswer::Allowed);
  NotificationAnswerChange off =
      notification_menu_toggled(parsed("https://elsewhere.example.org/"), config(), false);
  EXPECT_EQ(off.host, "app.example.com");
  EXPECT_EQ(off.answer, NotificationAnswer::Denied);
}

}  // namespace
}  // namespace vornik
