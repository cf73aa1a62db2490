// Sharing the screen in the program's window: a service page is asked, other pages and frames
// are refused without a question. This desktop has no screen-cast service, so without the
// engine's mock screen the page's request just fails.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"
#include "window_driving.hpp"

namespace vornik {
namespace {

using testing::is_question;
using testing::press_button;
using testing::ProgramWindow;
using testing::question_text;

// "live video" for a stream, or the error's name.
const char* const kShare =
    "<script>window.share = () => navigator.mediaDevices.getDisplayMedia({video: true}).then("
    "s => { const kinds = s.getTracks().map(t => t.readyState + ' ' + t.kind).join(',');"
    "  s.getTracks().forEach(t => t.stop()); return kinds; }, e => 'error ' + e.name);</script>";

// Another site's pages never show in the window; one of the service's host on another port does.
std::string off_the_service(const ProgramWindow& program) {
  return "https://" + program.context().config.primary_service_host() + ":8443/";
}

bool no_question(ProgramWindow& program) {
  return testing::other_toplevels(program, is_question).empty();
}

TEST(ScreenSharing, AServicePageIsAskedAndARefusalHolds) {
  ProgramWindow program;
  program.use_mock_capture_devices();
  ASSERT_TRUE(program.load_html(kShare, program.primary_url("/session")));
  testing::evaluate_json(program.view(),
                         "window.got = null; share().then(r => { window.got = r; }); return 0;");
  GtkWindow* dialog = testing::wait_for_toplevel(program, is_question);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(question_text(dialog),
            program.context().config.primary_service_host() + " wants to share your screen");
  ASSERT_TRUE(press_button(dialog, "Don't Allow"));
  EXPECT_EQ(testing::page_got(program), testing::json_quoted("error NotAllowedError"));

  EXPECT_EQ(testing::evaluate_json(program.view(), "return share();"),
            testing::json_quoted("error NotAllowedError"));
  EXPECT_TRUE(no_question(program));
}

TEST(ScreenSharing, APageOffTheServiceIsNotAsked) {
  ProgramWindow program;
  program.use_mock_capture_devices();
  ASSERT_TRUE(program.load_html(kShare, off_the_service(program)));
  EXPECT_EQ(testing::evaluate_json(program.view(), "return share();"),
            testing::json_quoted("error NotAllowedError"));
  EXPECT_TRUE(no_question(program));
}

TEST(ScreenSharing, AFrameOfAnotherOriginIsNotAsked) {
  ProgramWindow program;
  program.use_mock_capture_devices();
  ASSERT_TRUE(program.load_html(
      "<iframe sandbox='allow-scripts' style='width: 300px; height: 200px; border: 0' srcdoc=\""
      "<script>addEventListener('click', () => navigator.mediaDevices.getDisplayMedia("
      "{video: true}).then(() => parent.postMessage('shared', '*'),"
      " e => parent.postMessage(e.name, '*')));</script>\"></iframe>"
      "<script>window.said = []; addEventListener('message', e => said.push(e.data));</script>",
      program.primary_url("/session")));
  // The request needs the user's click, inside the frame.
  ASSERT_TRUE(testing::click_element(program, "iframe"));
  std::optional<std::string> said;
  ASSERT_TRUE(testing::run_until([&] {
    said = testing::evaluate_json(program.view(), "return said.join(',');");
    return said && *said != "\"\"";
  }));
  EXPECT_EQ(*said, testing::json_quoted("NotAllowedError"));
  EXPECT_TRUE(no_question(program));
}

// No mock screen and no screen-cast service: the engine has no screen to offer and fails the
// request before any question; the page hears of it, once.
TEST(ScreenSharing, WithoutAScreenCastServiceThePageGetsAnError) {
  ProgramWindow program;
  ASSERT_TRUE(program.load_html(kShare, program.primary_url("/session")));
  std::optional<std::string> got = testing::evaluate_json(program.view(), "return share();");
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->rfind("\"error ", 0), 0U) << *got;
  testing::run_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(no_question(program));
  // The window goes on answering.
  EXPECT_EQ(testing::evaluate_json(program.view(), "return 1 + 1;"), "2");
}

}  // namespace
}  // namespace vornik
