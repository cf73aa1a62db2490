// What the window does with its view's navigations and new-window requests around the
// program's hooks: what it refuses unasked, what it asks whom, and the second question.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "page/window_rules.hpp"

namespace vornik {
namespace {

using shell::NavigationAnswer;
using shell::NavigationOrigin;

// A hook that answers one way and keeps what it was asked.
struct RecordingHook {
  // Read when the hook is called, not when it is made, so a test can set it at any time before the
  // call.
  NavigationAnswer answer = NavigationAnswer::Allow;
  std::vector<std::string> asked;
  // One entry per call, in step with asked. An absent value means the caller did not say whether
  // the navigation is for a new frame, which differs from being told that it is not.
  std::vector<std::optional<bool>> new_frame;

  // The returned function holds a pointer to this object and writes into it, so the object must
  // stay in place for as long as the hook may be called.
  shell::NavigationHook hook() {
    return [this](const url::Url& url, const NavigationOrigin& origin) {
      asked.push_back(url.href());
      new_frame.push_back(origin.new_frame);
      return answer;
    };
  }
};

// A gate that has a say over one scheme only.
OwnPageGateFn gate_for(std::optional<bool> answer) {
  // The answer is captured by copy because the parameter ends with this call. For its own scheme
  // true lets the page through and false stops it; an absent answer means the gate has no say and
  // the hook decides.
  return [answer](const url::Url& url) -> std::optional<bool> {
    return url.scheme() == "vornik-notice" ? answer : std::nullopt;
  };
}

// go_on and refused are separate because a navigation can be neither: an empty address goes
// nowhere without counting as refused, and an upgrade stops this navigation in order to start
// another.
struct NavigationCase {
  const char* name;
  std::string uri;
  std::optional<bool> gate;
  std::optional<NavigationAnswer> hook;  // none: the window has no hook
  bool go_on;
  bool refused;
  std::optional<FrameQuestionKind> question;
  bool hook_asked;
};

// The rows follow the order of the checks: the address, then the gate, then the hook.
// OwnPageLetThrough goes on although its hook would refuse, and the hook is not asked, so a gate's
// answer is final. An answer that depends on whether a frame is loading leaves a question behind,
// which answer_frame_question settles later.
const NavigationCase kNavigations[] = {
    {"NoAddress", "", true, NavigationAnswer::Allow, false, false, std::nullopt, false},
    {"UnparsableIsRefusedUnasked", "https://exa mple.com/", true, NavigationAnswer::Allow, false,
     true, std::nullopt, false},
    {"OwnPageLetThrough", "vornik-notice://notice/?cause=no-answer", true, NavigationAnswer::Refuse,
     true, false, std::nullopt, false},
    {"OwnPageStopped", "vornik-notice://notice/retry", false, NavigationAnswer::Allow, false, true,
     std::nullopt, false},
    {"NoHookGoesOn", "https://app.vornik.io/", std::nullopt, std::nullopt, true, false,
     std::nullopt, false},
    {"Allowed", "https://app.vornik.io/", std::nullopt, NavigationAnswer::Allow, true, false,
     std::nullopt, true},
    {"Refused", "https://elsewhere.example/", std::nullopt, NavigationAnswer::Refuse, false, true,
     std::nullopt, true},
    {"UpgradeIsNoRefusal", "http://app.vornik.io/", std::nullopt, NavigationAnswer::UpgradeToHttps,
     false, false, FrameQuestionKind::UpgradeUnlessFrame, true},
    {"CheckNewFrameIsRefusedAndAskedAgain", "https://elsewhere.example/", std::nullopt,
     NavigationAnswer::CheckNewFrame, false, true, FrameQuestionKind::AskAgain, true},
};

class WindowNavigationRule : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(WindowNavigationRule, Judges) {
  const NavigationCase& row = GetParam();
  RecordingHook recording;
  recording.answer = row.hook.value_or(NavigationAnswer::Allow);
  NavigationOrigin origin;
  origin.top_url = "https://app.vornik.io/";
  // A row without a hook passes an empty one. The answer set above is then unused, and nothing is
  // recorded.
  WindowNavigation step = judge_window_navigation(
      row.uri, origin, gate_for(row.gate), row.hook ? recording.hook() : shell::NavigationHook{});
  EXPECT_EQ(step.go_on, row.go_on);
  EXPECT_EQ(step.refused, row.refused);
  // Reduces the question to its kind, so that one comparison checks both whether there is a
  // question and which one.
  EXPECT_EQ(step.frame_question ? std::optional(step.frame_question->kind) : std::nullopt,
            row.question);
  EXPECT_EQ(!recording.asked.empty(), row.hook_asked);
  if (step.frame_question) {
    // The question keeps the address as it was asked for. In the upgrade row that is still the
    // http one, since the change to https waits for the answer about the frame. The comparison
    // works because these addresses are already in the form href() gives.
    EXPECT_EQ(step.frame_question->target.href(), row.uri);
    EXPECT_EQ(step.frame_question->origin.top_url, origin.top_url);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowNavigationRule, ::testing::ValuesIn(kNavigations),
                         [](const auto& row) { return std::string(row.param.name); });

// instead is where the window itself should go, and frames_load is what the new frame should load
// after all. asked_again lists what the hook was told about the frame in each call; an empty list
// means it was not called.
struct FrameAnswerCase {
  const char* name;
  FrameQuestionKind kind;
  bool is_frame;
  NavigationAnswer asked_again_answer;
  std::optional<std::string> instead;
  std::optional<std::string> frames_load;
  std::vector<std::optional<bool>> asked_again;
};

// An upgrade question is settled without the hook: the window moves from http to https with path,
// query and fragment kept, and a frame gets nothing. For AskAgain the hook hears whether it is a
// new frame. AllowFrame then loads the address only if it is one, so the last row loads nothing
// although the hook agreed.
const FrameAnswerCase kFrameAnswers[] = {
    {"WindowsOwnNavigationIsUpgraded",
     FrameQuestionKind::UpgradeUnlessFrame,
     false,
     NavigationAnswer::Refuse,
     "https://app.vornik.io/a?b#c",
     std::nullopt,
     {}},
    {"FrameStaysEmpty",
     FrameQuestionKind::UpgradeUnlessFrame,
     true,
     NavigationAnswer::Refuse,
     std::nullopt,
     std::nullopt,
     {}},
    {"AskedAgainKnowingItIsANewFrame",
     FrameQuestionKind::AskAgain,
     true,
     NavigationAnswer::Refuse,
     std::nullopt,
     std::nullopt,
     {true}},
    {"AskedAgainKnowingItIsNot",
     FrameQuestionKind::AskAgain,
     false,
     NavigationAnswer::Refuse,
     std::nullopt,
     std::nullopt,
     {false}},
    {"ANewFrameLetGoLoadsAfterAll",
     FrameQuestionKind::AskAgain,
     true,
     NavigationAnswer::AllowFrame,
     std::nullopt,
     "http://app.vornik.io/a?b#c",
     {true}},
    {"NoFrameNeverLoadsWhatWasRefused",
     FrameQuestionKind::AskAgain,
     false,
     NavigationAnswer::AllowFrame,
     std::nullopt,
     std::nullopt,
     {false}},
};

class FrameAnswers : public ::testing::TestWithParam<FrameAnswerCase> {};

TEST_P(FrameAnswers, GoOnAsTheFramesSay) {
  const FrameAnswerCase& row = GetParam();
  RecordingHook recording;
  recording.answer = row.asked_again_answer;
  FrameQuestion question{row.kind, url::parse("http://app.vornik.io/a?b#c").value(),
                         NavigationOrigin{}};
  FrameAnswer answer = answer_frame_question(question, row.is_frame, recording.hook());
  EXPECT_EQ(answer.window_goes_to, row.instead);
  EXPECT_EQ(answer.frames_load, row.frames_load);
  // Comparing the whole list checks at once whether the hook was called, how often, and what it
  // was told.
  EXPECT_EQ(recording.new_frame, row.asked_again);
}

INSTANTIATE_TEST_SUITE_P(Rows, FrameAnswers, ::testing::ValuesIn(kFrameAnswers),
                         [](const auto& row) { return std::string(row.param.name); });

// AskAgain with a new frame is the case that would need the hook. Without one the result stays
// empty, so the earlier refusal stands.
TEST(FrameAnswers, WithoutAHookAsksNobody) {
  FrameQuestion question{FrameQuestionKind::AskAgain, url::parse("https://x.example/").value(),
                         NavigationOrigin{}};
  FrameAnswer answer = answer_frame_question(question, true, shell::NavigationHook{});
  EXPECT_EQ(answer.window_goes_to, std::nullopt);
  EXPECT_EQ(answer.frames_load, std::nullopt);
}

TEST(TopLevelResponse, AsksTheHookAgainKnowingItCameForTheWindow) {
  std::vector<bool> seen;
  shell::NavigationHook hook = [&seen](const url::Url&, const NavigationOrigin& origin) {
    seen.push_back(origin.top_level_response);
    return NavigationAnswer::Refuse;
  };
  // The flag for a top-level response is not set here, so the true recorded by the hook has to
  // come from answer_top_level_response.
  NavigationOrigin origin;
  origin.user_gesture = true;
  answer_top_level_response(url::parse("https://other.example/").value(), origin, hook);
  EXPECT_EQ(seen, std::vector<bool>{true});
  // The same call with an empty hook has to return without asking anyone.
  answer_top_level_response(url::parse("https://other.example/").value(), origin, {});
}

// judged is the address the rules for new windows get to see; it is absent when the request is
// dropped before that.
struct NewWindowCase {
  const char* name;
  std::string uri;
  std::optional<std::string> judged;
};

// An empty address is a valid request here and becomes about:blank, whereas an empty address in a
// navigation leads nowhere. "/relative" has no base address to be resolved against, so it fails to
// parse like the one with a space in its host.
const NewWindowCase kNewWindows[] = {
    {"NoAddressIsABlankPage", "", "about:blank"},
    {"AnAddress", "https://elsewhere.example/x", "https://elsewhere.example/x"},
    {"Blob", "blob:https://app.vornik.io/1234", "blob:https://app.vornik.io/1234"},
    {"UnparsableIsRefusedUnasked", "https://exa mple.com/", std::nullopt},
    {"RelativeIsUnparsable", "/relative", std::nullopt},
};

class NewWindowTarget : public ::testing::TestWithParam<NewWindowCase> {};

TEST_P(NewWindowTarget, IsJudgedOn) {
  const NewWindowCase& row = GetParam();
  auto target = new_window_target(row.uri);
  // Turned into an optional string, so a missing target and a wrong address both show in one
  // comparison.
  EXPECT_EQ(target ? std::optional(target->href()) : std::nullopt, row.judged);
}

INSTANTIATE_TEST_SUITE_P(Rows, NewWindowTarget, ::testing::ValuesIn(kNewWindows),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vornik
