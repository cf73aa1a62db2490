// Reading what the user copied, in the program's window: a service page asks the user, and the
// answer holds until the program quits; a frame of another origin, and any page off the
// service, is refused without a question.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"
#include "window_driving.hpp"

namespace vornik {
namespace {

using testing::button_labels;
using testing::is_question;
using testing::press_button;
using testing::ProgramWindow;
using testing::question_text;

constexpr const char* kCopied = "Thursday: 5 km easy";

// What another program put on the clipboard.
void copy_elsewhere() {
  gdk_clipboard_set_text(gdk_display_get_clipboard(gdk_display_get_default()), kCopied);
}

// The text read, or the error's name.
const char* const kRead =
    "window.read = () => navigator.clipboard.readText().then(t => 'text ' + t, e => e.name);";

std::string page_of_service(const char* extra = "") {
  return std::string("<script>") + kRead + "</script>" + extra;
}

// Another site's pages never show in the window; one of the service's host on another port does.
std::string off_the_service(const ProgramWindow& program) {
  return "https://" + program.context().config.primary_service_host() + ":8443/";
}

// A read whose text lands in window.got. The engine holds the page until the question is
// answered, so the test does not wait for the script that starts it; the script has the user's
// gesture, as a click would give it.
void start_reading(ProgramWindow& program) {
  webkit_web_view_evaluate_javascript(program.view(),
                                      "window.got = null; read().then(r => { window.got = r; });",
                                      -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool no_question(ProgramWindow& program) {
  return testing::other_toplevels(program, is_question).empty();
}

enum class Answer { Allow, DontAllow };

struct AnswerCase {
  const char* name;
  Answer answer;
  const char* page_gets;
};

void PrintTo(const AnswerCase& row, std::ostream* out) {
  *out << row.name;
}

class ClipboardQuestion : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ClipboardQuestion, ServicePageIsAskedAndTheAnswerHolds) {
  const AnswerCase& row = GetParam();
  ProgramWindow program;
  copy_elsewhere();
  ASSERT_TRUE(program.load_html(page_of_service(), program.primary_url("/plan")));
  start_reading(program);
  GtkWindow* dialog = testing::wait_for_toplevel(program, is_question);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(question_text(dialog),
            program.context().config.primary_service_host() + " wants to see what you copied");
  EXPECT_EQ(gtk_window_get_transient_for(dialog), testing::main_window(program));
  EXPECT_TRUE(gtk_window_get_modal(dialog));
  EXPECT_THAT(button_labels(dialog), ::testing::ElementsAre("Don't Allow", "Allow"));
  ASSERT_TRUE(press_button(dialog, row.answer == Answer::Allow ? "Allow" : "Don't Allow"));
  EXPECT_EQ(testing::page_got(program), testing::json_quoted(row.page_gets));

  // A later page of the same host is answered the same without a question.
  ASSERT_TRUE(program.load_html(page_of_service(), program.primary_url("/plan/week")));
  EXPECT_EQ(testing::evaluate_json(program.view(), "return read();"),
            testing::json_quoted(row.page_gets));
  EXPECT_TRUE(no_question(program));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ClipboardQuestion,
    ::testing::Values(AnswerCase{"allowed", Answer::Allow, "text Thursday: 5 km easy"},
                      AnswerCase{"refused", Answer::DontAllow, "NotAllowedError"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ClipboardRefused, APageOffTheServiceIsNotAsked) {
  ProgramWindow program;
  copy_elsewhere();
  ASSERT_TRUE(program.load_html(page_of_service(), off_the_service(program)));
  EXPECT_EQ(testing::evaluate_json(program.view(), "return read();"),
            testing::json_quoted("NotAllowedError"));
  EXPECT_TRUE(no_question(program));
}

// A frame that reads at the user's click anywhere in it and tells its page what it got.
std::string frame(const char* attributes) {
  return std::string("<iframe ") + attributes +
         " style='width: 300px; height: 200px; border: 0' srcdoc=\""
         "<script>addEventListener('click', () => navigator.clipboard.readText().then("
         "t => parent.postMessage('text ' + t, '*'), e => parent.postMessage(e.name, '*')));"
         "</script>\"></iframe>"
         "<script>window.said = []; addEventListener('message', e => said.push(e.data));</script>";
}

std::optional<std::string> frame_said(ProgramWindow& program) {
  std::optional<std::string> said;
  if (!testing::run_until([&] {
        said = testing::evaluate_json(program.view(), "return said.join(',');");
        return said && *said != "\"\"";
      })) {
    return std::nullopt;
  }
  return said;
}

TEST(ClipboardQuestionForFrame, AFrameOfThePagesOriginAsksAsThePage) {
  ProgramWindow program;
  copy_elsewhere();
  ASSERT_TRUE(program.load_html(page_of_service(frame("").c_str()), program.primary_url("/plan")));
  ASSERT_TRUE(testing::click_element(program, "iframe"));
  GtkWindow* dialog = testing::wait_for_toplevel(program, is_question);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(question_text(dialog),
            program.context().config.primary_service_host() + " wants to see what you copied");
  ASSERT_TRUE(press_button(dialog, "Allow"));
  EXPECT_EQ(frame_said(program), testing::json_quoted(std::string("text ") + kCopied));
}

TEST(ClipboardRefused, AFrameOfAnotherOriginIsNotGivenThePagesAnswer) {
  ProgramWindow program;
  copy_elsewhere();
  ASSERT_TRUE(program.load_html(page_of_service(), program.primary_url("/plan")));
  start_reading(program);
  GtkWindow* dialog = testing::wait_for_toplevel(program, is_question);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(press_button(dialog, "Allow"));
  ASSERT_EQ(testing::page_got(program), testing::json_quoted(std::string("text ") + kCopied));

  ASSERT_TRUE(program.load_html(page_of_service(frame("sandbox='allow-scripts'").c_str()),
                                program.primary_url("/plan/shared")));
  ASSERT_TRUE(testing::click_element(program, "iframe"));
  EXPECT_EQ(frame_said(program), testing::json_quoted("NotAllowedError"));
  EXPECT_TRUE(no_question(program));

  // With such a frame in it, the page's own reading cannot be told from the frame's.
  EXPECT_EQ(testing::evaluate_json(program.view(), "return read();"),
            testing::json_quoted("NotAllowedError"));
  EXPECT_TRUE(no_question(program));
}

}  // namespace
}  // namespace vornik
