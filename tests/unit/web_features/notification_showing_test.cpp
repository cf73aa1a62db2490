/*
 * Checks the record of notifications on the desktop, which decides what a click does and what has
 * to be withdrawn. shown enters an id with its host, and closed moves it from open to waiting and
 * returns how long to wait for a replacement. When that time is up, replacement_wait_over says
 * whether to withdraw it, unless shown has come again with the same id. A refusal through answered
 * takes a host's open and waiting ones at once.
 */
#include "web_features/notification_showing.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vornik {
namespace {

using Ids = std::vector<std::string>;

// Two of app.example.com's, one of them closed by the page and waiting for a replacement, and
// one of example.com's.
ShowingNotifications three_showing() {
  ShowingNotifications showing;
  showing.shown("tag app.example.com chat", "app.example.com");
  showing.shown("notification 7", "app.example.com");
  showing.shown("notification 8", "example.com");
  // EXPECT and not ASSERT, because gtest's ASSERT macros cannot be used in a function that returns
  // a value.
  EXPECT_TRUE(showing.closed("notification 7"));
  return showing;
}

struct AnswerCase {
  const char* name;
  const char* host;
  NotificationAnswer answer;
  // Compared in order: "notification 7" is expected before "tag app.example.com chat", although it
  // was shown after it.
  Ids withdrawn;
};

void PrintTo(const AnswerCase& row, std::ostream* out) {
  *out << row.name;
}

class NotificationAnswerWithdraws : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(NotificationAnswerWithdraws, ExactlyTheRefusedHostsOnes) {
  ShowingNotifications showing = three_showing();
  EXPECT_EQ(showing.answered(GetParam().host, GetParam().answer), GetParam().withdrawn);
  // What was withdrawn is forgotten: a second refusal has nothing left to take.
  EXPECT_EQ(showing.answered(GetParam().host, NotificationAnswer::Denied), Ids{});
}

// A waiting notification is still on the desktop, so a refusal must take it too. "app.example" is
// a mere beginning of a stored host and matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Answers, NotificationAnswerWithdraws,
    ::testing::Values(
        AnswerCase{"refused_takes_open_and_waiting",
                   "app.example.com",
                   NotificationAnswer::Denied,
                   {"notification 7", "tag app.example.com chat"}},
        AnswerCase{
            "refused_other_host", "example.com", NotificationAnswer::Denied, {"notification 8"}},
        AnswerCase{
            "refused_host_with_none", "elsewhere.example.org", NotificationAnswer::Denied, {}},
        AnswerCase{"host_is_matched_whole", "app.example", NotificationAnswer::Denied, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(NotificationAnswerWithdraws, AnAllowanceTakesNothing) {
  ShowingNotifications showing = three_showing();
  EXPECT_EQ(showing.answered("app.example.com", NotificationAnswer::Allowed), Ids{});
  // The click shows that the entry is still there and open after the allowance.
  EXPECT_EQ(showing.clicked("tag app.example.com chat"), NotificationClick::RaiseAndTellPage);
}

struct ClickCase {
  const char* name;
  const char* id;
  NotificationClick expected;
};

void PrintTo(const ClickCase& row, std::ostream* out) {
  *out << row.name;
}

class NotificationClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(NotificationClicks, OnlyAnOpenOneOfThisRunTellsThePage) {
  ShowingNotifications showing = three_showing();
  // Withdraws "notification 8", which sets up the row for a refused one; "notification 7" is
  // already waiting from three_showing.
  showing.answered("example.com", NotificationAnswer::Denied);
  EXPECT_EQ(showing.clicked(GetParam().id), GetParam().expected);
}

// "notification 1" was never entered in this record, as with an id left from an earlier run.
// Unknown, waiting and withdrawn ids all still raise the window, but no page is told.
INSTANTIATE_TEST_SUITE_P(
    Clicks, NotificationClicks,
    ::testing::Values(
        ClickCase{"open", "tag app.example.com chat", NotificationClick::RaiseAndTellPage},
        ClickCase{"earlier_run", "notification 1", NotificationClick::RaiseOnly},
        ClickCase{"closed_by_the_page", "notification 7", NotificationClick::RaiseOnly},
        ClickCase{"withdrawn_by_refusal", "notification 8", NotificationClick::RaiseOnly},
        ClickCase{"empty_id", "", NotificationClick::RaiseOnly}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(NotificationReplacement, AClosedOneIsWithdrawnOnlyWhenNothingTookItsPlace) {
  ShowingNotifications showing;
  showing.shown("tag app.example.com chat", "app.example.com");
  // The return value is the time to wait before calling replacement_wait_over.
  EXPECT_EQ(showing.closed("tag app.example.com chat"), ShowingNotifications::kReplacementWait);
  EXPECT_EQ(ShowingNotifications::kReplacementWait, std::chrono::milliseconds(100));
  // The same tag again, before the wait is over: the desktop's stays.
  showing.shown("tag app.example.com chat", "app.example.com");
  // False means leave it on the desktop: the second shown made the id open again, so the wait that
  // ends now is out of date.
  EXPECT_FALSE(showing.replacement_wait_over("tag app.example.com chat"));
  EXPECT_EQ(showing.clicked("tag app.example.com chat"), NotificationClick::RaiseAndTellPage);

  // A new closing starts a new wait, this time with no replacement before it ends.
  EXPECT_TRUE(showing.closed("tag app.example.com chat"));
  EXPECT_TRUE(showing.replacement_wait_over("tag app.example.com chat"));
  // Once withdrawn it is forgotten.
  EXPECT_FALSE(showing.replacement_wait_over("tag app.example.com chat"));
}

TEST(NotificationReplacement, ClosingWhatIsNotOpenStartsNoWait) {
  ShowingNotifications showing;
  EXPECT_FALSE(showing.closed("notification 1"));
  showing.shown("notification 2", "app.example.com");
  EXPECT_TRUE(showing.closed("notification 2"));
  // It is already waiting, so closing it again must not start a second wait.
  EXPECT_FALSE(showing.closed("notification 2"));
  EXPECT_FALSE(showing.replacement_wait_over("notification 1"));
}

}  // namespace
}  // namespace vornik
