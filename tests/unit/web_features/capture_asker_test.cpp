/*
 * Checks who may be behind a capture request made in a page: the page itself, a frame of one other
 * host, or an asker that cannot be told. A frame's allow attribute becomes a `MediaRequest`
 * through `delegated_devices`, and `who_may_ask` sets the devices asked for against what the
 * frames were given. The last two tests cover what follows for a frame: a question that names both
 * hosts, and a key that holds its answers apart from the page's in `MediaAnswers`. The tables run
 * under `SCOPED_TRACE`, so a failure reports its row by name.
 */
#include "web_features/capture_asker.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vornik {
namespace {

// The values are positional: camera, microphone, screen.
constexpr MediaRequest kCamera{true, false, false};
constexpr MediaRequest kMicrophone{false, true, false};
constexpr MediaRequest kBoth{true, true, false};
constexpr MediaRequest kScreen{false, false, true};

// Compares field by field, so a device added to `MediaRequest` has to be added here too, or rows
// that differ in that device alone would still pass.
bool same(const MediaRequest& a, const MediaRequest& b) {
  return a.camera == b.camera && a.microphone == b.microphone && a.screen == b.screen;
}

TEST(CaptureAsker, DelegationIsReadFromTheAllowAttribute) {
  struct Case {
    const char* name;
    const char* allow;
    MediaRequest delegated;
  };
  // Directives are split at semicolons and their names matched whole, without regard to case or
  // surrounding blanks: `microphones` gives nothing, while `  MICROPHONE  ;CAMERA` gives both
  // devices. An allowlist of 'none' takes back just its own directive, so `camera 'none';
  // microphone` leaves the microphone.
  const Case cases[] = {
      {"none", "", {}},
      {"both", "camera; microphone", kBoth},
      {"with allowlists", "camera 'src'; microphone *", kBoth},
      {"to an origin", "microphone https://vornik.example", kMicrophone},
      {"in capitals, with blanks", "  MICROPHONE  ;CAMERA", kBoth},
      {"the screen", "display-capture", kScreen},
      {"'none' delegates nothing", "camera 'none'; microphone", kMicrophone},
      {"other features only", "fullscreen; autoplay; geolocation", {}},
      {"a longer name is another feature", "microphones; camera-x", {}},
      {"empty directives", ";;microphone;;", kMicrophone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(same(delegated_devices(c.allow), c.delegated));
  }
}

TEST(CaptureAsker, IsThePageUnlessAFrameOfAnotherOriginMayBe) {
  auto page = url::parse("https://app.vornik.example/call");
  // An assertion and not an expectation, because `*page` is read in the loop below and must hold a
  // value.
  ASSERT_TRUE(page.ok());
  using Kind = CaptureAsker::Kind;
  struct Case {
    const char* name;
    std::vector<CaptureFrame> frames;
    MediaRequest asked;
    Kind kind;
    // Empty unless the kind is `PageOrFrame`, the one kind that has a single frame host to name.
    const char* frame_host;
  };
  // A frame matters once it holds all the devices asked for: given the microphone while both are
  // asked, it leaves the request to the page. Two frames of one host count as one asker, but two
  // hosts give `Unknown`, as does an opaque or unparsable origin, even beside a frame that could
  // be named. Origins are compared with their port while `frame_host` drops it, so port 8443 of
  // the page's host is a frame carrying the page's own host name.
  const Case cases[] = {
      {"no frames", {}, kMicrophone, Kind::Page, ""},
      {"a frame of the page's origin",
       {{"https://app.vornik.example", "microphone"}},
       kMicrophone,
       Kind::Page,
       ""},
      {"a frame of another host, not delegated",
       {{"https://vornik.example", ""}},
       kMicrophone,
       Kind::Page,
       ""},
      {"delegated the camera, asked the microphone",
       {{"https://vornik.example", "camera"}},
       kMicrophone,
       Kind::Page,
       ""},
      {"delegated the microphone",
       {{"https://vornik.example", "camera; microphone"}},
       kMicrophone,
       Kind::PageOrFrame,
       "vornik.example"},
      {"delegated one of the two asked",
       {{"https://vornik.example", "microphone"}},
       kBoth,
       Kind::Page,
       ""},
      {"two frames of the same host",
       {{"https://vornik.example", "microphone"}, {"https://vornik.example", "microphone *"}},
       kMicrophone,
       Kind::PageOrFrame,
       "vornik.example"},
      {"frames of two other hosts",
       {{"https://vornik.example", "microphone"}, {"https://meet.example", "microphone"}},
       kMicrophone,
       Kind::Unknown,
       ""},
      {"a sandboxed frame: an opaque origin under the page's policy",
       {{"null", ""}},
       kMicrophone,
       Kind::Unknown,
       ""},
      {"an opaque frame beside a delegated one",
       {{"https://vornik.example", "microphone"}, {"null", ""}},
       kMicrophone,
       Kind::Unknown,
       ""},
      {"an origin that does not parse",
       {{"not an origin", "microphone"}},
       kMicrophone,
       Kind::Unknown,
       ""},
      {"the same host on another port",
       {{"https://app.vornik.example:8443", "microphone"}},
       kMicrophone,
       Kind::PageOrFrame,
       "app.vornik.example"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaptureAsker asker = who_may_ask(*page, c.asked, c.frames);
    EXPECT_EQ(asker.kind, c.kind);
    EXPECT_EQ(asker.frame_host, c.frame_host);
  }
}

TEST(CaptureAsker, TheQuestionNamesTheFrameAndThePage) {
  EXPECT_EQ(frame_media_request_text("vornik.io", "app.vornik.io", kMicrophone),
            "vornik.io, inside app.vornik.io, wants to use your microphone");
  EXPECT_EQ(frame_media_request_text("meet.example", "app.vornik.io", kBoth),
            "meet.example, inside app.vornik.io, wants to use your camera and microphone");
  EXPECT_EQ(frame_media_request_text("vornik.io", "app.vornik.io", kCamera),
            "vornik.io, inside app.vornik.io, wants to use your camera");
}

// The page's grant leaves the frame's key unanswered, and the frame's later refusal leaves the
// page's grant standing, so neither host pair can overwrite the other.
TEST(CaptureAsker, AFramesAnswersAreKeptApartFromThePagesOwn) {
  MediaAnswers answers;
  answers.record("app.vornik.io", kMicrophone, true);
  EXPECT_EQ(answers.answer(frame_answers_key("vornik.io", "app.vornik.io"), kMicrophone),
            std::nullopt);
  answers.record(frame_answers_key("vornik.io", "app.vornik.io"), kMicrophone, false);
  EXPECT_EQ(answers.answer("app.vornik.io", kMicrophone), true);
  // The frame's host alone has no answer: what was refused inside this page says nothing about
  // that host opened as a page of its own.
  EXPECT_EQ(answers.answer("vornik.io", kMicrophone), std::nullopt);
  EXPECT_EQ(answers.answer(frame_answers_key("vornik.io", "app.vornik.io"), kMicrophone), false);
}

}  // namespace
}  // namespace vornik
