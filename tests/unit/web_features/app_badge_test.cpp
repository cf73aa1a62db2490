/*
 * Checks the two steps that turn a page's badge request into a launcher count. parse_badge_call
 * reads the relay's JSON text into a BadgeCall, and launcher_count_for then takes the page's URL,
 * the configuration and that call, and gives a LauncherCount or a BadgeRefusal. The page is judged
 * before the number, so NotACount is an answer just for pages that may set a badge. The steps are
 * tested apart in tables, and the last test runs them in sequence.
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

// GoogleTest finds this through the argument's namespace and prints the row's name in failure
// messages; without it the struct would be dumped as raw bytes.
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

// 2^53 - 1. Doubles above it are spaced 2 apart from 2^53 on, so kMaxSafe + 2 cannot be held
// exactly and rounds to 9007199254740992, which is still past the limit and has to be refused.
constexpr double kMaxSafe = 9007199254740991.0;

// The fraction is cut off before the sign is judged: 4.9 becomes 4, and -0.5 becomes 0 and is
// accepted, while -1 stays negative and is refused. A resulting 0 goes with false in the second
// field, which hides the count. Flag and Clear also end as {0, false}; the 7 given with Clear
// shows that its contents are not used.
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
  // The page table is shared with the clipboard tests and holds permission verdicts. A badge has
  // no question to put to the user, so the pages that would be asked there are the ones allowed
  // here.
  const bool allowed = GetParam().expected == PermissionVerdict::Ask;
  // Clearing is tried next to setting, since a page that may not show a count may not remove one
  // either.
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
  // On a service page -1 gives NotACount, as the "negative" row shows. Getting NotAllowed for the
  // same number proves that the page is checked first.
  auto got = launcher_count_for(parsed("http://app.example.com/"), config(), count(-1));
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), BadgeRefusal::NotAllowed);
}

// What the relay posts, read: NaN in `contents` stands for "not a number".
struct MessageCase {
  const char* name;
  // A std::string and not a char pointer, so that a row can hold a NUL byte in the middle of its
  // text.
  std::string message;
  BadgeCall::Kind kind;
  double contents;
};

void PrintTo(const MessageCase& row, std::ostream* out) {
  *out << row.name;
}

class BadgeMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(BadgeMessages, ReadTheRelaysCall) {
  const MessageCase& row = GetParam();
  BadgeCall got = parse_badge_call(row.message);
  EXPECT_EQ(got.kind, row.kind);
  // NaN compares unequal to itself, so EXPECT_EQ would fail even on the right answer.
  if (std::isnan(row.contents)) {
    EXPECT_TRUE(std::isnan(got.contents)) << got.contents;
  } else {
    EXPECT_EQ(got.contents, row.contents);
  }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr auto kCount = BadgeCall::Kind::Count;
constexpr auto kFlag = BadgeCall::Kind::Flag;
constexpr auto kClear = BadgeCall::Kind::Clear;

// Two kinds of bad input end differently. A readable object of kind "count" whose contents are
// missing or no number stays a Count with NaN, to be refused later. Text that cannot be read as a
// call, such as broken JSON, an unknown kind, excess nesting or size, or 1e400, which overflows a
// double, becomes Clear with 0. Kinds are matched by case, so "Count" clears. The NUL row passes
// its length of 30 because a plain C string would end after 15 characters.
INSTANTIATE_TEST_SUITE_P(
    Messages, BadgeMessages,
    ::testing::Values(
        MessageCase{"count", R"({"kind":"count","contents":3})", kCount, 3},
        MessageCase{"count_keeps_its_fraction", R"({"kind":"count","contents":4.75})", kCount,
                    4.75},
        MessageCase{"count_negative", R"({"kind":"count","contents":-1})", kCount, -1},
        MessageCase{"count_with_exponent", R"({"kind":"count","contents":1e+21})", kCount, 1e21},
        MessageCase{"count_largest_double",
                    R"({"kind":"count","contents":1.7976931348623157e+308})", kCount,
                    std::numeric_limits<double>::max()},
        MessageCase{"a_number_past_every_double_clears", R"({"kind":"count","contents":1e400})",
                    kClear, 0},
        MessageCase{"count_of_null_is_not_a_number", R"({"kind":"count","contents":null})", kCount,
                    kNaN},
        MessageCase{"count_of_a_string_is_not_a_number", R"({"kind":"count","contents":"3"})",
                    kCount, kNaN},
        MessageCase{"count_of_true_is_not_a_number", R"({"kind":"count","contents":true})", kCount,
                    kNaN},
        MessageCase{"count_without_contents", R"({"kind":"count"})", kCount, kNaN},
        MessageCase{"keys_in_either_order", R"({"contents":7,"kind":"count"})", kCount, 7},
        MessageCase{"flag", R"({"kind":"flag","contents":0})", kFlag, 0},
        MessageCase{"flag_ignores_its_contents", R"({"kind":"flag","contents":"x"})", kFlag, 0},
        MessageCase{"clear", R"({"kind":"clear","contents":0})", kClear, 0},
        MessageCase{"unknown_kind_clears", R"({"kind":"Count","contents":3})", kClear, 0},
        MessageCase{"kind_not_a_string_clears", R"({"kind":1,"contents":3})", kClear, 0},
        MessageCase{"no_kind_clears", R"({"contents":3})", kClear, 0},
        MessageCase{"an_array_clears", R"(["count",3])", kClear, 0},
        MessageCase{"a_bare_number_clears", "3", kClear, 0},
        MessageCase{"empty_clears", "", kClear, 0},
        MessageCase{"broken_json_clears", R"({"kind":"count","contents":3)", kClear, 0},
        MessageCase{"trailing_text_clears", R"({"kind":"count","contents":3} x)", kClear, 0},
        MessageCase{"nul_inside_clears", std::string("{\"kind\":\"count\"\0,\"contents\":3}", 30),
                    kClear, 0},
        MessageCase{"a_long_kind_clears",
                    R"({"kind":")" + std::string(2000, 'c') + R"(","contents":3})", kClear, 0},
        MessageCase{"deep_nesting_clears", std::string(1000, '[') + std::string(1000, ']'), kClear,
                    0},
        MessageCase{"huge_clears_unread",
                    R"({"kind":"count","contents":3,"x":")" + std::string(1 << 22, 'x') + R"("})",
                    kClear, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// Read and checked together, as the shell does: the relay's text for a count that is no
// number is refused as one.
TEST(BadgeMessages, ACountOfNullIsATypeError) {
  // The null becomes NaN in a Count, which launcher_count_for refuses. Had the parser turned it
  // into Clear, the page would get a success and a hidden count instead of an error.
  auto got = launcher_count_for(parsed("https://app.example.com/inbox"), config(),
                                parse_badge_call(R"({"kind":"count","contents":null})"));
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), BadgeRefusal::NotACount);
}

}  // namespace
}  // namespace vornik
