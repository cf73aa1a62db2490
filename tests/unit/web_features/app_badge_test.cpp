/*
 * Checks how a page's badge call turns into the count shown by the launcher, or into a refusal.
 * The first table keeps to one permitted page and varies the call, so its refusals come from the
 * number. The second varies the page and keeps to valid calls, so its refusals come from the page.
 * The last test breaks both rules at once to fix which is applied first.
 */
#include "web_features/app_badge.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "page_cases.hpp"

namespace vornik {
namespace {

using testing::config;
using testing::parsed;

BadgeCall count(double contents) {
  return BadgeCall{BadgeCall::Kind::Count, contents};
}

struct CallCase {
  const char* name;
  BadgeCall call;
  std::optional<LauncherCount> shown;  // nothing: a TypeError
};

// GoogleTest finds this by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const CallCase& row, std::ostream* out) {
  *out << row.name;
}

class BadgeCalls : public ::testing::TestWithParam<CallCase> {};

TEST_P(BadgeCalls, ShowOrHideTheCountOrRefuseTheNumber) {
  const CallCase& row = GetParam();
  auto got = launcher_count_for(parsed("https://app.example.com/inbox"), config(), row.call);
  if (row.shown) {
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.value(), *row.shown);
  } else {
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), BadgeRefusal::NotACount);
  }
}

// 2^53 - 1, the largest integer up to which doubles hold every whole number exactly.
constexpr double kMaxSafe = 9007199254740991.0;

// The number is truncated toward zero before its range is judged: 4.9 shows 4 and -0.5 becomes 0,
// while -1 stays negative and is refused. Adding 2 to kMaxSafe rounds to 2^53, which is already
// past the limit. The 7 in the clear row shows that its number is ignored.
INSTANTIATE_TEST_SUITE_P(
    Calls, BadgeCalls,
    ::testing::Values(
        CallCase{"three", count(3), LauncherCount{3, true}},
        CallCase{"zero_hides", count(0), LauncherCount{0, false}},
        CallCase{"negative_zero_hides", count(-0.0), LauncherCount{0, false}},
        CallCase{"fraction_truncates", count(4.9), LauncherCount{4, true}},
        CallCase{"small_negative_fraction_is_zero", count(-0.5), LauncherCount{0, false}},
        CallCase{"largest_safe_integer", count(kMaxSafe), LauncherCount{9007199254740991, true}},
        CallCase{"past_the_largest_safe_integer", count(kMaxSafe + 2), std::nullopt},
        CallCase{"negative", count(-1), std::nullopt},
        CallCase{"not_a_number", count(std::nan("")), std::nullopt},
        CallCase{"infinity", count(std::numeric_limits<double>::infinity()), std::nullopt},
        CallCase{"minus_infinity", count(-std::numeric_limits<double>::infinity()), std::nullopt},
        CallCase{"mark_without_number_hides", BadgeCall{BadgeCall::Kind::Flag, 0},
                 LauncherCount{0, false}},
        CallCase{"clear_hides", BadgeCall{BadgeCall::Kind::Clear, 7}, LauncherCount{0, false}}),
    [](const auto& row) { return std::string(row.param.name); });

class BadgePages : public ::testing::TestWithParam<testing::PageCase> {};

TEST_P(BadgePages, OnlyServicePagesMaySetIt) {
  // The shared page list holds permission verdicts; Ask marks the pages that may set a badge.
  const bool allowed = GetParam().expected == PermissionVerdict::Ask;
  // Clearing is tried as well, since a page that may not set the badge may not clear it either.
  for (const BadgeCall& call : {count(3), BadgeCall{BadgeCall::Kind::Clear, 0}}) {
    auto got = launcher_count_for(parsed(GetParam().page), config(), call);
    EXPECT_EQ(got.ok(), allowed);
    if (!got.ok()) {
      EXPECT_EQ(got.error(), BadgeRefusal::NotAllowed);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, BadgePages, ::testing::ValuesIn(testing::service_and_other_pages()),
                         testing::page_case_name);

// A refused page learns nothing of whether its number was a count.
TEST(BadgePages, RefusedPageIsRefusedBeforeItsNumberIsRead) {
  // On a permitted page -1 gives NotACount, so NotAllowed here proves that the page is judged
  // first.
  auto got = launcher_count_for(parsed("http://app.example.com/"), config(), count(-1));
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), BadgeRefusal::NotAllowed);
}

}  // namespace
}  // namespace vornik
