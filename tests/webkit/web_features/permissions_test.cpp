// Camera, microphone and screen in the program's window, with the engine's mock capture
// devices: a service page asks the user; any other page, and any other permission, is refused
// without a question.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "service_host_server.hpp"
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

// What the page got: "live video,audio" for the tracks it was given, or the error's name.
const char* const kCapture =
    "window.capture = (constraints, display) => (display"
    "  ? navigator.mediaDevices.getDisplayMedia(constraints)"
    "  : navigator.mediaDevices.getUserMedia(constraints)).then("
    "  stream => stream.getTracks().map(t => t.readyState + ' ' + t.kind).sort().join(','),"
    "  error => error.name);";

enum class Answer { Allow, DontAllow };

// One row of the asked cases. `constraints` is JavaScript source pasted into the call, not a
// parsed value. `question` is appended straight to the host, so it begins with its own space.
// `page_gets` is compared inside plain double quotes, so it must hold nothing that JSON would
// escape.
struct AskedCase {
  const char* name;
  const char* constraints;
  bool display;
  const char* question;  // after the host
  Answer answer;
  const char* page_gets;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `AskedCase`. Without it a failing row would be printed as raw bytes, mostly pointer values,
// instead of by its name.
void PrintTo(const AskedCase& row, std::ostream* out) {
  *out << row.name;
}

class CaptureQuestion : public ::testing::TestWithParam<AskedCase> {};

// Runs one row twice in the same window: first the request is put to the user and answered through
// the dialog, then a fresh page repeats it and must get the same result with no dialog.
TEST_P(CaptureQuestion, ServicePageIsAskedAndGetsTheAnswer) {
  const AskedCase& row = GetParam();
  ProgramWindow program;
  // Set up before the page loads, so the mock devices are there by the time its script asks for a
  // capture.
  program.use_mock_capture_devices();
  ASSERT_TRUE(program.load_html(std::string("<script>") + kCapture + "</script>",
                                program.primary_url("/call")));
  // The promise is not returned: the script leaves its result in `window.got` and returns 0 at
  // once. Waiting for the capture here would block the test before it could reach the dialog and
  // press a button.
  testing::evaluate_json(program.view(), std::string("window.got = null; capture(") +
                                             row.constraints + ", " +
                                             (row.display ? "true" : "false") +
                                             ").then(r => { window.got = r; }); return 0;");
  GtkWindow* dialog = testing::wait_for_toplevel(program, is_question);
  ASSERT_NE(dialog, nullptr);
  const std::string& host = program.context().config.primary_service_host();
  EXPECT_EQ(question_text(dialog), host + row.question);
  EXPECT_EQ(gtk_window_get_transient_for(dialog), testing::main_window(program));
  EXPECT_TRUE(gtk_window_get_modal(dialog));
  // `ElementsAre` checks the order as well as the labels, so swapping the two buttons fails the
  // test.
  EXPECT_THAT(button_labels(dialog), ::testing::ElementsAre("Don't Allow", "Allow"));
  ASSERT_TRUE(press_button(dialog, row.answer == Answer::Allow ? "Allow" : "Don't Allow"));
  std::optional<std::string> got;
  // The result comes back as JSON text, so "null" means that the promise has not settled yet. The
  // loop ends once `window.got` holds a string, either the tracks or the error's name.
  ASSERT_TRUE(testing::run_until([&] {
    got = testing::evaluate_json(program.view(), "return window.got;");
    return got && *got != "null";
  }));
  EXPECT_EQ(*got, std::string("\"") + row.page_gets + "\"");

  // The answer holds: the same question on a later page is answered without asking.
  ASSERT_TRUE(program.load_html(std::string("<script>") + kCapture + "</script>",
                                program.primary_url("/call/again")));
  // Here the promise is returned, so the evaluation gives the capture's own result. Nothing
  // presses a button this time, so the request has to settle from the earlier answer. An empty
  // optional compares unequal to the string and fails too.
  got = testing::evaluate_json(program.view(), std::string("return capture(") + row.constraints +
                                                   ", " + (row.display ? "true" : "false") + ");");
  EXPECT_EQ(got, std::string("\"") + row.page_gets + "\"");
  EXPECT_TRUE(testing::other_toplevels(program, is_question).empty());
}

// `kCapture` sorts the tracks, so `{video: true, audio: true}` gives "live audio,live video"
// although video is named first. The row names become part of the test names, so they must be
// unique and made of letters, digits and underscores.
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
  program.use_mock_capture_devices();
  // The sandbox lacks `allow-same-origin`, which gives the frame an opaque origin of its own. The
  // page's listener is set up ahead of the iframe in the markup, so the frame's message cannot
  // arrive before anyone listens.
  ASSERT_TRUE(program.load_html(
      "<script>window.said = []; addEventListener('message', e => said.push(e.data));</script>"
      "<iframe sandbox='allow-scripts' srcdoc=\"<script>"
      "navigator.mediaDevices.getUserMedia({video: true}).then("
      "() => parent.postMessage('live', '*'), e => parent.postMessage(e.name, '*'));"
      "</script>\"></iframe>",
      program.primary_url("/call")));
  std::optional<std::string> said;
  // `said` is empty until the frame reports, and joining an empty array gives the JSON text of an
  // empty string, hence the comparison with two quotes.
  ASSERT_TRUE(testing::run_until([&] {
    said = testing::evaluate_json(program.view(), "return said.join(',');");
    return said && *said != "\"\"";
  }));
  EXPECT_EQ(*said, "\"NotAllowedError\"");
  EXPECT_TRUE(testing::other_toplevels(program, is_question).empty());
}

// Each frame asks for the microphone as it loads and tells its page what it got.
const char* const kFrameAsks =
    "<script>navigator.mediaDevices.getUserMedia({audio: true}).then("
    "s => parent.postMessage('frame: ' + s.getTracks().map(t => t.readyState + ' ' + t.kind)"
    ".join(','), '*'), e => parent.postMessage('frame: ' + e.name, '*'));</script>";

// One window and one server for a test whose pages hold frames. The helpers load a page, press the
// dialog's button and read back what was reported through the page's `said` array.
class CaptureFrames : public ::testing::Test {
 protected:
  CaptureFrames()
      : server({program.context().config.primary_service_host(),
                program.context().config.alternate_service_host()},
               kFrameAsks) {
    program.use_mock_capture_devices();
    server.serve(program.view());
  }
  // The live capture ends with its page, and its threads with it, well before the process's
  // exit, where the leak check stops every thread that is left.
  void TearDown() override {
    program.load_html("<p>done</p>", program.primary_url("/done"));
    testing::run_for(std::chrono::milliseconds(300));
  }

  std::string primary() const { return program.context().config.primary_service_host(); }
  std::string alternate() const { return program.context().config.alternate_service_host(); }

  // The service page with this frame in it; what its frame says it got.
  void load_with(const std::string& frame) {
    // Each load starts with a new `said`, so reports from an earlier page cannot be mistaken for
    // this one's. A failed assertion leaves just this helper; the calling test carries on.
    ASSERT_TRUE(program.load_html(
        std::string("<script>") + kCapture +
            "window.said = []; addEventListener('message', e => said.push(e.data));</script>" +
            frame,
        program.primary_url("/call")));
  }
  // Waits for the first report and returns what has arrived, joined by '|', or "nothing" if none
  // comes in time. It also reads what the page itself pushes, which is why reports start with
  // "frame: " or "page: ".
  std::string frame_got() {
    std::optional<std::string> said;
    if (!testing::run_until([&] {
          said = testing::evaluate_json(program.view(), "return said.join('|');");
          return said && *said != "\"\"";
        })) {
      return "nothing";
    }
    // Strips the JSON quotes: a 19-character reply around `frame: live audio` becomes the 17
    // characters between them.
    return said->substr(1, said->size() - 2);
  }
  // The attributes go in as written. With an empty string there is no `allow=`, so the page
  // delegates no capture to this other origin.
  std::string alternate_frame(const std::string& attributes) {
    return "<iframe " + attributes + " src='https://" + alternate() + "/frame'></iframe>";
  }
  // The script sits inside a double-quoted `srcdoc`, so `kFrameAsks` must keep to single quotes; a
  // double quote in it would end the attribute early.
  std::string sandboxed_srcdoc() {
    std::string script = kFrameAsks;
    return std::string("<iframe sandbox='allow-scripts' srcdoc=\"") + script + "\"></iframe>";
  }
  // Answers the question, whose text it gives, or "no question".
  std::string answer_question(const char* button) {
    GtkWindow* dialog = testing::wait_for_toplevel(program, is_question);
    if (dialog == nullptr) {
      return "no question";
    }
    // Read before the button is pressed, since the dialog may be gone once it has its answer.
    std::string text = question_text(dialog);
    press_button(dialog, button);
    return text;
  }
  // Looks at the windows open right now and does not wait, so call it after the request has
  // settled, as the tests do after `frame_got()`.
  bool no_question() { return testing::other_toplevels(program, is_question).empty(); }

  // Declared before `server`, whose constructor arguments read this window's configuration;
  // members are built in declaration order and destroyed in reverse.
  ProgramWindow program;
  testing::ServiceHostServer server;
};

// The blocks share one window, so the answers given in earlier blocks are still in force in later
// ones and their order matters. Refusals come before and after the page's own Allow, to show that
// the grant does not spread to frames of other origins.
TEST_F(CaptureFrames, AGrantIsForTheOriginThatAsked) {
  ASSERT_EQ(server.error(), "");
  {
    SCOPED_TRACE("before any answer: a frame of the alternate host without allow=");
    load_with(alternate_frame(""));
    EXPECT_EQ(frame_got(), "frame: NotAllowedError");
    EXPECT_TRUE(no_question());
  }
  {
    SCOPED_TRACE("before any answer: a sandboxed srcdoc frame");
    load_with(sandboxed_srcdoc());
    EXPECT_EQ(frame_got(), "frame: NotAllowedError");
    EXPECT_TRUE(no_question());
  }
  {
    SCOPED_TRACE("the page itself: asked under its own host, allowed");
    load_with("");
    // The page has no frame here, so the one report `frame_got()` can read is the page's own,
    // pushed with the "page: " prefix.
    testing::evaluate_json(program.view(),
                           "capture({audio: true}).then(r => said.push('page: ' + r)); return 0;");
    EXPECT_EQ(answer_question("Allow"), primary() + " wants to use your microphone");
    EXPECT_EQ(frame_got(), "page: live audio");
  }
  {
    SCOPED_TRACE("after the page's Allow: a sandboxed srcdoc frame");
    load_with(sandboxed_srcdoc());
    EXPECT_EQ(frame_got(), "frame: NotAllowedError");
    EXPECT_TRUE(no_question());
  }
  {
    SCOPED_TRACE("after the page's Allow: a frame of the alternate host without allow=");
    load_with(alternate_frame(""));
    EXPECT_EQ(frame_got(), "frame: NotAllowedError");
    EXPECT_TRUE(no_question());
  }
  {
    SCOPED_TRACE("after the page's Allow: a frame of the alternate host it delegated to");
    // Delegation lets the frame's request get as far as a question, which names both hosts. The
    // attribute lists the camera too, but the frame asks for audio alone, so the text mentions
    // just the microphone.
    load_with(alternate_frame("allow='camera; microphone'"));
    EXPECT_EQ(answer_question("Allow"),
              alternate() + ", inside " + primary() + ", wants to use your microphone");
    EXPECT_EQ(frame_got(), "frame: live audio");
  }
  {
    SCOPED_TRACE("that frame again: its own answer holds");
    // No button is pressed in this block; if the frame were asked again, its request would stay
    // open and `frame_got()` would return "nothing".
    load_with(alternate_frame("allow='camera; microphone'"));
    EXPECT_EQ(frame_got(), "frame: live audio");
    EXPECT_TRUE(no_question());
  }
  {
    SCOPED_TRACE("the page itself again: its own answer holds");
    load_with("");
    EXPECT_EQ(testing::evaluate_json(program.view(), "return capture({audio: true});"),
              "\"live audio\"");
    EXPECT_TRUE(no_question());
  }
}

// The reverse of the grant test: a frame's refusal must not count against the page that embeds it.
// The page is therefore still asked, and can be allowed, afterwards.
TEST_F(CaptureFrames, ADelegatedFramesRefusalIsItsOwn) {
  ASSERT_EQ(server.error(), "");
  load_with(alternate_frame("allow='microphone'"));
  EXPECT_EQ(answer_question("Don't Allow"),
            alternate() + ", inside " + primary() + ", wants to use your microphone");
  EXPECT_EQ(frame_got(), "frame: NotAllowedError");
  // The page itself is still asked about its own.
  load_with("");
  testing::evaluate_json(program.view(),
                         "capture({audio: true}).then(r => said.push('page: ' + r)); return 0;");
  EXPECT_EQ(answer_question("Allow"), primary() + " wants to use your microphone");
  EXPECT_EQ(frame_got(), "page: live audio");
}

// Unlike `AskedCase`, `script` is a whole function body that must return its result, because each
// kind of permission is requested through a different call.
struct OtherKindCase {
  const char* name;
  const char* script;
  const char* page_gets;
};

void PrintTo(const OtherKindCase& row, std::ostream* out) {
  *out << row.name;
}

class OtherPermissions : public ::testing::TestWithParam<OtherKindCase> {};

// The script's result is awaited before the windows are checked, so a dialog opened during the
// request would still be found.
TEST_P(OtherPermissions, AreRefusedWithoutAsking) {
  ProgramWindow program;
  ASSERT_TRUE(program.load_html("<p>x</p>", program.primary_url("/")));
  auto got = testing::evaluate_json(program.view(), GetParam().script);
  EXPECT_TRUE(testing::other_toplevels(program, is_question).empty());
  EXPECT_EQ(got, std::string("\"") + GetParam().page_gets + "\"");
}

// Code 1 is the Geolocation API's permission denied. An unavailable position is 2 and a timeout 3,
// so "error 1" tells a refusal from a machine that merely has no location to give.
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
