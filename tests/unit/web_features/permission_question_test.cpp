/*
 * Checks the question put to the user about a permission and what the answer leads to.
 * permission_question builds the text and buttons. question_outcome then takes the answer, the
 * host that asked and the page showing by now, and gives two results: whether to allow this
 * request, and what to keep for later. The page is looked at again because it can change while the
 * question is open.
 */
#include "web_features/permission_question.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "page_cases.hpp"

namespace vornik {
namespace {

using testing::parsed;

TEST(PermissionQuestion, DontAllowComesFirstAndIsTheDefault) {
  PermissionQuestion question = permission_question("app.example.com wants to use your camera");
  EXPECT_EQ(question.text, "app.example.com wants to use your camera");
  // The position in the array matters here as well as the label: refusing is first, and it is the
  // default answer.
  EXPECT_EQ(question.buttons[0].answer, QuestionAnswer::DontAllow);
  EXPECT_STREQ(question.buttons[0].label, "Don't Allow");
  EXPECT_EQ(question.buttons[1].answer, QuestionAnswer::Allow);
  EXPECT_STREQ(question.buttons[1].label, "Allow");
  EXPECT_EQ(question.default_answer, QuestionAnswer::DontAllow);
  EXPECT_TRUE(question.modal);
}

struct OutcomeCase {
  const char* name;
  // Empty when the question was closed without an answer.
  std::optional<QuestionAnswer> given;
  std::optional<url::Url> showing;
  bool allow;
  // Three states: true keeps an allowance, false keeps a refusal, and empty keeps nothing.
  std::optional<bool> keep;
};

void PrintTo(const OutcomeCase& row, std::ostream* out) {
  *out << row.name;
}

class PermissionAnswer : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(PermissionAnswer, HoldsOnlyWhileTheHostThatAskedShows) {
  QuestionOutcome outcome =
      question_outcome(GetParam().given, "app.example.com", GetParam().showing);
  EXPECT_EQ(outcome.allow, GetParam().allow);
  EXPECT_EQ(outcome.keep, GetParam().keep);
}

// Only the host counts, so another path on app.example.com still holds. Once a different host, a
// page without a host or no page shows, even a refusal is not kept: allow is false as before, but
// keep is empty instead of false. Closing the question refuses this one request and keeps nothing.
INSTANTIATE_TEST_SUITE_P(
    Answers, PermissionAnswer,
    ::testing::Values(OutcomeCase{"allowed", QuestionAnswer::Allow,
                                  parsed("https://app.example.com/"), true, true},
                      OutcomeCase{"refused", QuestionAnswer::DontAllow,
                                  parsed("https://app.example.com/"), false, false},
                      OutcomeCase{"allowed_on_another_page_of_the_host", QuestionAnswer::Allow,
                                  parsed("https://app.example.com/other?x#y"), true, true},
                      OutcomeCase{"closed_unanswered", std::nullopt,
                                  parsed("https://app.example.com/"), false, std::nullopt},
                      OutcomeCase{"allowed_after_another_host_showed", QuestionAnswer::Allow,
                                  parsed("https://example.com/"), false, std::nullopt},
                      OutcomeCase{"refused_after_another_host_showed", QuestionAnswer::DontAllow,
                                  parsed("https://example.com/"), false, std::nullopt},
                      OutcomeCase{"allowed_after_a_page_without_host", QuestionAnswer::Allow,
                                  parsed("about:blank"), false, std::nullopt},
                      OutcomeCase{"allowed_with_no_page", QuestionAnswer::Allow, std::nullopt,
                                  false, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vornik
