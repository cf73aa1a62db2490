// Camera, microphone and screen in the program's window, with the engine's mock capture
// devices: a service page asks the user; any other page, and any other permission, is refused
// without a question.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"
#include "window_driving.hpp"

namespace vornik {
namespace {

using testing::ProgramWindow;

void use_mock_devices(ProgramWindow& program) {
  webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(program.view()),
                                                  TRUE);
}

// What the page got: "live video,audio" for the tracks it was given, or the error's name.
const char* const kCapture =
    "window.capture = (constraints, display) => (display"
    "  ? navigator.mediaDevices.getDisplayMedia(constraints)"
    "  : navigator.mediaDevices.getUserMedia(constraints)).then("
    "  stream => stream.getTracks().map(t => t.readyState + ' ' + t.kind).sort().join(','),"
    "  error => error.name);";

bool is_question(GtkWindow* window) {
  return GTK_IS_MESSAGE_DIALOG(window);
}

std::string question_text(GtkWindow* dialog) {
  char* text = nullptr;
  g_object_get(dialog, "text", &text, nullptr);
  std::string out = text != nullptr ? text : "";
  g_free(text);
  return out;
}

// The labels of the dialog's buttons, in order.
std::vector<std::string> button_labels(GtkWindow* dialog) {
  std::vector<std::string> labels;
  for (GtkWidget* button : testing::descendants(GTK_WIDGET(dialog), [](GtkWidget* widget) {
         return GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget)) != nullptr;
       })) {
    labels.emplace_back(gtk_button_get_label(GTK_BUTTON(button)));
  }
  return labels;
}

// Clicks the dialog's button with this label, as the user would.
bool press_button(GtkWindow* dialog, const std::string& label) {
  for (GtkWidget* button : testing::descendants(GTK_WIDGET(dialog), [](GtkWidget* widget) {
         return GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget)) != nullptr;
       })) {
    if (label == gtk_button_get_label(GTK_BUTTON(button))) {
      g_signal_emit_by_name(button, "clicked");
      return true;
    }
  }
  return false;
}

enum class Answer { Allow, DontAllow };

struct AskedCase {
  const char* name;
  const char* constraints;
  bool display;
  const char* question;  // after the host
  Answer answer;
  const char* page_gets;
};

void PrintTo(const AskedCase& row, std::ostream* out) {
  *out << row.name;
}

class CaptureQuestion : public ::testing::TestWithParam<AskedCase> {};

TEST_P(CaptureQuestion, ServicePageIsAskedAndGetsTheAnswer) {
  const AskedCase& row = GetParam();
  ProgramWindow program;
  use_mock_devices(program);
  ASSERT_TRUE(program.load_html(std::string("<script>") + kCapture + "</script>",
                                program.primary_url("/call")));
  testing::evaluate_json(program.view(), std::string("window.got = null; capture(") +
                                             row.constraints + ", " +
                                             (row.display ? "true" : "false") +
                                             ").then(r => { window.got = r; }); return 0;");
  GtkWindow* dialog = testing::wait_for_toplevel(program, is_question);
  ASSERT_NE(dialog, nullptr);
  const std::string& host = program.context().config.primaryServiceHost();
  EXPECT_EQ(question_text(dialog), host + row.question);
  EXPECT_EQ(gtk_window_get_transient_for(dialog), testing::main_window(program));
  EXPECT_TRUE(gtk_window_get_modal(dialog));
  EXPECT_THAT(button_labels(dialog), ::testing::ElementsAre("Don't Allow", "Allow"));
  ASSERT_TRUE(press_button(dialog, row.answer == Answer::Allow ? "Allow" : "Don't Allow"));
  std::optional<std::string> got;
  ASSERT_TRUE(testing::run_until([&] {
    got = testing::evaluate_json(program.view(), "return window.got;");
    return got && *got != "null";
  }));
  EXPECT_EQ(*got, std::string("\"") + row.page_gets + "\"");

  // The answer holds: the same question on a later page is answered without asking.
  ASSERT_TRUE(program.load_html(std::string("<script>") + kCapture + "</script>",
                                program.primary_url("/call/again")));
  got = testing::evaluate_json(program.view(), std::string("return capture(") + row.constraints +
                                                   ", " + (row.display ? "true" : "false") + ");");
  EXPECT_EQ(got, std::string("\"") + row.page_gets + "\"");
  EXPECT_TRUE(testing::other_toplevels(program, is_question).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Questions, CaptureQuestion,
    ::testing::Values(AskedCase{"camera_and_microphone_allowed", "{video: true, audio: true}",
                                false, " wants to use your camera and microphone", Answer::Allow,
                                "live audio,live video"},
                      AskedCase{"camera_and_microphone_refused", "{video: true, audio: true}",
                                false, " wants to use your camera and microphone",
                                Answer::DontAllow, "NotAllowedError"},
                      AskedCase{"camera_allowed", "{video: true}", false,
                                " wants to use your camera", Answer::Allow, "live video"},
                      AskedCase{"microphone_refused", "{audio: true}", false,
                                " wants to use your microphone", Answer::DontAllow,
                                "NotAllowedError"},
                      AskedCase{"screen_allowed", "{video: true}", true,
                                " wants to share your screen", Answer::Allow, "live video"}),
    [](const auto& row) { return std::string(row.param.name); });

// Only its own page may let a frame of another origin ask (Permissions-Policy); this one does
// not, so the engine refuses the frame before any question could be put.
TEST(CaptureRefused, FrameOfAnotherOriginIsRefusedWithoutAsking) {
  ProgramWindow program;
  use_mock_devices(program);
  ASSERT_TRUE(program.load_html(
      "<script>window.said = []; addEventListener('message', e => said.push(e.data));</script>"
      "<iframe sandbox='allow-scripts' srcdoc=\"<script>"
      "navigator.mediaDevices.getUserMedia({video: true}).then("
      "() => parent.postMessage('live', '*'), e => parent.postMessage(e.name, '*'));"
      "</script>\"></iframe>",
      program.primary_url("/call")));
  std::optional<std::string> said;
  ASSERT_TRUE(testing::run_until([&] {
    said = testing::evaluate_json(program.view(), "return said.join(',');");
    return said && *said != "\"\"";
  }));
  EXPECT_EQ(*said, "\"NotAllowedError\"");
  EXPECT_TRUE(testing::other_toplevels(program, is_question).empty());
}

struct OtherKindCase {
  const char* name;
  const char* script;
  const char* page_gets;
};

void PrintTo(const OtherKindCase& row, std::ostream* out) {
  *out << row.name;
}

class OtherPermissions : public ::testing::TestWithParam<OtherKindCase> {};

TEST_P(OtherPermissions, AreRefusedWithoutAsking) {
  ProgramWindow program;
  ASSERT_TRUE(program.load_html("<p>x</p>", program.primary_url("/")));
  auto got = testing::evaluate_json(program.view(), GetParam().script);
  EXPECT_TRUE(testing::other_toplevels(program, is_question).empty());
  EXPECT_EQ(got, std::string("\"") + GetParam().page_gets + "\"");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OtherPermissions,
    ::testing::Values(OtherKindCase{
        "geolocation",
        "return await new Promise(r => navigator.geolocation.getCurrentPosition("
        "() => r('position'), e => r('error ' + e.code)));",
        "error 1"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vornik
