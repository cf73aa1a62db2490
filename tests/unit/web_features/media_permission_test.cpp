/*
 * Checks the verdict on a page's wish to use camera, microphone or screen. `decide_media_request`
 * takes the page, the devices and the configuration, and weighs them with the answers recorded in
 * a `MediaAnswers`, which are held by host. The tests go from pages without any earlier answer to
 * pages with some, and end with the wording of the question. Because the store is passed in, each
 * test records what it needs before it asks for a verdict.
 */
#include "web_features/media_permission.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "page_cases.hpp"

namespace vornik {
namespace {

using testing::config;
using testing::PageCase;
using testing::parsed;

// Camera, microphone, screen, in that order.
constexpr MediaRequest kBoth{true, true, false};
constexpr MediaRequest kCamera{true, false, false};
constexpr MediaRequest kMicrophone{false, true, false};
constexpr MediaRequest kScreen{false, false, true};

class MediaPages : public ::testing::TestWithParam<PageCase> {};

// The store is empty, so the verdict rests on the page alone; the pages and their expected
// verdicts come from the list shared with the notification tests.
TEST_P(MediaPages, OnlyServicePagesAreAsked) {
  MediaAnswers none;
  EXPECT_EQ(decide_media_request(parsed(GetParam().page), kBoth, config(), none),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Pages, MediaPages, ::testing::ValuesIn(testing::service_and_other_pages()),
                         testing::page_case_name);

// Uses a served page, so the refusal comes from the empty request and not from the host.
TEST(MediaPermission, NothingAskedIsRefused) {
  MediaAnswers none;
  EXPECT_EQ(
      decide_media_request(parsed("https://app.example.com/"), MediaRequest{}, config(), none),
      PermissionVerdict::Deny);
}

struct AnswerCase {
  const char* name;
  // Recorded from first to last, so the order matters where two entries cover the same device.
  std::vector<std::pair<MediaRequest, bool>> earlier;
  MediaRequest now;
  PermissionVerdict expected;
};

// Must be in the namespace of `AnswerCase` for GoogleTest to find it.
void PrintTo(const AnswerCase& row, std::ostream* out) {
  *out << row.name;
}

class MediaAnswersHeld : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(MediaAnswersHeld, EarlierAnswersDecide) {
  MediaAnswers answers;
  for (const auto& [request, allowed] : GetParam().earlier) {
    answers.record("app.example.com", request, allowed);
  }
  EXPECT_EQ(
      decide_media_request(parsed("https://app.example.com/"), GetParam().now, config(), answers),
      GetParam().expected);
}

// Answers are held by device, not by request: allowing both also allows the camera alone, while
// allowing the camera leaves both at `Ask`. A refusal outweighs an open device, so a refused
// camera denies a request for both without asking about the microphone. A newer answer for the
// same device replaces the older one.
INSTANTIATE_TEST_SUITE_P(
    Answers, MediaAnswersHeld,
    ::testing::Values(
        AnswerCase{"allowed_both_then_both", {{kBoth, true}}, kBoth, PermissionVerdict::Allow},
        AnswerCase{"allowed_both_then_camera", {{kBoth, true}}, kCamera, PermissionVerdict::Allow},
        AnswerCase{
            "refused_both_then_microphone", {{kBoth, false}}, kMicrophone, PermissionVerdict::Deny},
        AnswerCase{"allowed_camera_then_both", {{kCamera, true}}, kBoth, PermissionVerdict::Ask},
        AnswerCase{"refused_camera_then_both", {{kCamera, false}}, kBoth, PermissionVerdict::Deny},
        AnswerCase{"allowed_camera_then_microphone",
                   {{kCamera, true}},
                   kMicrophone,
                   PermissionVerdict::Ask},
        AnswerCase{"camera_then_screen", {{kBoth, true}}, kScreen, PermissionVerdict::Ask},
        AnswerCase{"later_answer_wins",
                   {{kCamera, false}, {kCamera, true}},
                   kCamera,
                   PermissionVerdict::Allow}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MediaPermission, AnswersBelongToTheirHost) {
  MediaAnswers answers;
  answers.record("app.example.com", kBoth, true);
  // Both hosts are served, but a grant to `app.example.com` does not reach its parent domain,
  // which is still asked.
  EXPECT_EQ(decide_media_request(parsed("https://example.com/"), kBoth, config(), answers),
            PermissionVerdict::Ask);
  // A recorded grant cannot let in a host that is not served: the page is checked as well as the
  // store.
  answers.record("elsewhere.example.org", kBoth, true);
  EXPECT_EQ(
      decide_media_request(parsed("https://elsewhere.example.org/"), kBoth, config(), answers),
      PermissionVerdict::Deny);
}

TEST(MediaPermission, QuestionNamesTheHostAndWhatItAsks) {
  EXPECT_EQ(media_request_text("app.vornik.io", kBoth),
            "app.vornik.io wants to use your camera and microphone");
  EXPECT_EQ(media_request_text("app.vornik.io", kCamera), "app.vornik.io wants to use your camera");
  EXPECT_EQ(media_request_text("app.vornik.io", kMicrophone),
            "app.vornik.io wants to use your microphone");
  EXPECT_EQ(media_request_text("app.vornik.io", kScreen),
            "app.vornik.io wants to share your screen");
  // With the screen in the request the sentence starts with sharing, and the other devices follow
  // with their own verb.
  EXPECT_EQ(media_request_text("app.vornik.io", MediaRequest{false, true, true}),
            "app.vornik.io wants to share your screen and use your microphone");
}

}  // namespace
}  // namespace vornik
