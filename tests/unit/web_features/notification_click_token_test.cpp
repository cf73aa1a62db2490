/*
 * Pins how long a token handed over for a click stays good and that it is given out once. handed
 * stores the token with its time, and take compares that with the time of the click. The tests
 * pass both times in, so none of them sleeps.
 */
#include "web_features/notification_click_token.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace vornik {
namespace {

using std::chrono::microseconds;
using std::chrono::seconds;

// Well past zero, so that an age cannot be mistaken for a clock reading: five seconds later the
// clock says 1005.
constexpr MonotonicTime kHanded{seconds(1000)};

struct TokenCase {
  const char* name;
  MonotonicTime clicked;
  std::optional<std::string> expected;
};

void PrintTo(const TokenCase& row, std::ostream* out) {
  *out << row.name;
}

class ClickTokenAge : public ::testing::TestWithParam<TokenCase> {};

TEST_P(ClickTokenAge, IsGoodForFiveSecondsAndNoLonger) {
  NotificationClickToken token;
  token.handed("token-1", kHanded);
  EXPECT_EQ(token.take(GetParam().clicked), GetParam().expected);
}

// The limit itself still counts: an age of 5,000,000 microseconds gives the token, 5,000,001 gives
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Ages, ClickTokenAge,
    ::testing::Values(
        TokenCase{"at_once", kHanded, "token-1"},
        TokenCase{"just_before_five_seconds", kHanded + seconds(5) - microseconds(1), "token-1"},
        TokenCase{"at_five_seconds", kHanded + seconds(5), "token-1"},
        TokenCase{"just_after_five_seconds", kHanded + seconds(5) + microseconds(1), std::nullopt},
        TokenCase{"a_minute_later", kHanded + seconds(60), std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ClickToken, IsUsedUpByTheClickItWasTakenFor) {
  NotificationClickToken token;
  EXPECT_EQ(token.take(kHanded), std::nullopt);
  token.handed("token-1", kHanded);
  EXPECT_EQ(token.take(kHanded + seconds(1)), "token-1");
  EXPECT_EQ(token.take(kHanded + seconds(1)), std::nullopt);
}

TEST(ClickToken, AStaleOneIsUsedUpToo) {
  NotificationClickToken token;
  token.handed("token-1", kHanded);
  EXPECT_EQ(token.take(kHanded + seconds(6)), std::nullopt);
  // The stale one does not come back for the next click.
  EXPECT_EQ(token.take(kHanded + seconds(6)), std::nullopt);
}

TEST(ClickToken, TheLastHandedIsTheOneTaken) {
  NotificationClickToken token;
  token.handed("token-1", kHanded);
  token.handed("token-2", kHanded + seconds(4));
  // The age runs from the second handing: 1008 - 1004 is 4 seconds, while token-1 would be 8
  // seconds old.
  EXPECT_EQ(token.take(kHanded + seconds(8)), "token-2");
}

}  // namespace
}  // namespace vornik
