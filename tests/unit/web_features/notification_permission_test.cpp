/*
 * Checks the life of a notification answer: the decision on a page's request, the state a page is
 * told, the question, the host the menu acts on, and the text form in which answers are kept.
 * Decisions and states take the page, the configuration and a set of answers by host, and an
 * answer counts only if the page itself is served. The second half turns the answers into text and
 * back, and feeds the parser damaged texts, which must all come out as no answers at all.
 */
#include "web_features/notification_permission.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "page_cases.hpp"

namespace vornik {
namespace {

using testing::config;
using testing::PageCase;
using testing::parsed;

class NotificationPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(NotificationPages, OnlyServicePagesAreAsked) {
  // No answers are given, so a served page can only be asked, and the result depends on the page.
  EXPECT_EQ(decide_notification_request(parsed(GetParam().page), config(), {}),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Pages, NotificationPages,
                         ::testing::ValuesIn(testing::service_and_other_pages()),
                         testing::page_case_name);

// The two hosts hold opposite answers, so a mix-up between a host and its parent domain would show
// in either check. With no answer kept, the state is `Prompt`, which corresponds to a request that
// would be asked.
TEST(NotificationAnswersKept, ServicePageGetsTheKeptAnswerOfItsOwnHost) {
  NotificationAnswers answers{{"app.example.com", NotificationAnswer::Allowed},
                              {"example.com", NotificationAnswer::Denied}};
  EXPECT_EQ(decide_notification_request(parsed("https://app.example.com/"), config(), answers),
            PermissionVerdict::Allow);
  EXPECT_EQ(decide_notification_request(parsed("https://example.com/"), config(), answers),
            PermissionVerdict::Deny);
  EXPECT_EQ(notification_state(parsed("https://app.example.com/"), config(), answers),
            NotificationState::Granted);
  EXPECT_EQ(notification_state(parsed("https://example.com/"), config(), answers),
            NotificationState::Denied);
  EXPECT_EQ(notification_state(parsed("https://app.example.com/"), config(), {}),
            NotificationState::Prompt);
}

TEST(NotificationAnswersKept, AnAllowedAnswerKeptForAnotherHostGivesThatHostNothing) {
  // A file that names a host the build does not serve lets no page of that host in.
  NotificationAnswers answers{{"elsewhere.example.org", NotificationAnswer::Allowed}};
  EXPECT_EQ(
      decide_notification_request(parsed("https://elsewhere.example.org/"), config(), answers),
      PermissionVerdict::Deny);
  // The state agrees with the refusal: `Denied` and not `Prompt`, since a page of this host would
  // not be asked.
  EXPECT_EQ(notification_state(parsed("https://elsewhere.example.org/"), config(), answers),
            NotificationState::Denied);
}

TEST(NotificationQuestion, NamesTheHost) {
  EXPECT_EQ(notification_request_text("app.example.com"),
            "app.example.com wants to show notifications");
}

// A page of another site, or no page, falls back to `app.example.com`, so the menu has a host to
// act on in all three cases.
TEST(NotificationMenu, ActsOnTheServiceHostOfThePageOrElseThePrimaryHost) {
  EXPECT_EQ(notification_menu_host(parsed("https://example.com/x"), config()), "example.com");
  EXPECT_EQ(notification_menu_host(parsed("https://elsewhere.example.org/"), config()),
            "app.example.com");
  EXPECT_EQ(notification_menu_host(std::nullopt, config()), "app.example.com");
}

TEST(NotificationFile, WhatIsWrittenReadsBackTheSame) {
  NotificationAnswers answers{{"app.example.com", NotificationAnswer::Allowed},
                              {"example.com", NotificationAnswer::Denied}};
  std::string text = format_notification_answers(answers);
  // The exact text is fixed here because a file written earlier must stay readable: a header with
  // a version number, then a host, one blank and a word per line, with a newline after the last
  // line too.
  EXPECT_EQ(text, "vornik-notification-answers 1\napp.example.com allowed\nexample.com denied\n");
  EXPECT_EQ(parse_notification_answers(text), answers);
  EXPECT_EQ(parse_notification_answers(format_notification_answers({})), NotificationAnswers{});
}

struct FileCase {
  const char* name;
  // A string and not a `const char*`, because some rows contain zero bytes.
  std::string text;
};

void PrintTo(const FileCase& row, std::ostream* out) {
  *out << row.name;
}

class DamagedNotificationFile : public ::testing::TestWithParam<FileCase> {};

// One bad line voids the whole text, even when other lines are good; the parser keeps no part of
// it.
TEST_P(DamagedNotificationFile, CountsAsNothingAskedYet) {
  EXPECT_EQ(parse_notification_answers(GetParam().text), NotificationAnswers{});
}

// Rows that test the lines below the header start with this valid one, so the header cannot be
// what refuses them.
const std::string kHead = "vornik-notification-answers 1\n";

// Appended, not added: g++ 12 sees a false overlap in a chain of `+`.
std::string after_head(std::string_view rest) {
  std::string text = kHead;
  text.append(rest);
  return text;
}

// Every host is different and every line has the accepted form, so the number of lines is left as
// the reason for a refusal.
std::string many_hosts(int count) {
  std::string text = kHead;
  for (int i = 0; i < count; ++i) {
    text.append("h").append(std::to_string(i)).append(".example.com denied\n");
  }
  return text;
}

// Strings with zero bytes are given with their length, 14 and 10, since building them from a plain
// literal would stop at the first zero and test a shorter text. In `same_host_twice` neither
// answer wins; the contradiction counts as damage.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedNotificationFile,
    ::testing::Values(
        FileCase{"empty", ""},
        FileCase{"header_only_unterminated", "vornik-notification-answers 1"},
        FileCase{"other_version", "vornik-notification-answers 2\napp.example.com allowed\n"},
        FileCase{"no_header", "app.example.com allowed\n"},
        FileCase{"cut_short", after_head("app.example.com allow")},
        FileCase{"unknown_word", after_head("app.example.com granted\n")},
        FileCase{"word_with_trailing_space", after_head("app.example.com allowed \n")},
        FileCase{"no_word", after_head("app.example.com\n")},
        FileCase{"empty_line", after_head("\napp.example.com allowed\n")},
        FileCase{"upper_case_host", after_head("APP.example.com allowed\n")},
        FileCase{"host_with_port", after_head("app.example.com:443 allowed\n")},
        FileCase{"crlf", "vornik-notification-answers 1\r\napp.example.com allowed\r\n"},
        FileCase{"nul_in_host", after_head(std::string("app\0x allowed\n", 14))},
        FileCase{"same_host_twice", after_head("example.com allowed\nexample.com denied\n")},
        FileCase{"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        FileCase{"too_many_lines", many_hosts(100)}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vornik
