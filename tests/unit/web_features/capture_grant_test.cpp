/*
 * Checks decide_capture, which weighs a page's URL, the devices asked for, the page's frames and
 * the answers recorded earlier, and gives Allow, Deny or Ask. Ask comes with a question for the
 * user and the key the answer belongs to; for the other two verdicts both texts are empty. Each
 * row is one such decision, and expect_decisions first records the row's earlier answers and then
 * compares all three results. One table covers camera and microphone, the other covers the screen.
 */
#include "web_features/capture_grant.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "page_cases.hpp"

namespace vornik {
namespace {

using testing::config;
using testing::parsed;

// The fields are camera, microphone and screen, in that order. They are plain bools, so swapped
// values would compile and test another device.
constexpr MediaRequest kCamera{true, false, false};
constexpr MediaRequest kMicrophone{false, true, false};
constexpr MediaRequest kBoth{true, true, false};
constexpr MediaRequest kScreen{false, false, true};
constexpr MediaRequest kScreenAndMicrophone{false, true, true};

// An answer given before the decision. The key has to be written just as decide_capture forms it,
// a page's host or a frame key like kFrameKey; any other spelling would be an answer that is never
// found.
struct Earlier {
  std::string key;
  MediaRequest request;
  bool allowed;
};

struct GrantCase {
  const char* name;
  const char* page;
  std::vector<CaptureFrame> frames;
  std::vector<Earlier> earlier;
  MediaRequest asked;
  PermissionVerdict verdict;
  // Filled in just for rows that expect Ask, and empty for Allow and Deny, as is the question.
  const char* answers_key;
  const char* question;
};

// The frame's host, a space, then the host of the page around it. A host cannot contain a space,
// so this key never equals that of a page, and the same frame inside another page has a key of its
// own.
const char* const kFrameKey = "vornik.example app.example.com";

template <std::size_t N>
void expect_decisions(const GrantCase (&cases)[N]) {
  for (const GrantCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each row, so that no answer carries over to the next. The checks in the loop
    // are EXPECTs, which lets later rows run after a failure.
    MediaAnswers answers;
    for (const Earlier& earlier : c.earlier) {
      answers.record(earlier.key, earlier.request, earlier.allowed);
    }
    CaptureDecision decision = decide_capture(parsed(c.page), c.asked, c.frames, config(), answers);
    EXPECT_EQ(decision.verdict, c.verdict);
    EXPECT_EQ(decision.answers_key, c.answers_key);
    EXPECT_EQ(decision.question, c.question);
  }
}

TEST(CaptureGrant, TheAnswerBelongsToThePageOrToTheOneFrameItDelegatedTo) {
  const CaptureFrame frame{"https://vornik.example", "microphone"};
  // The page is judged first: another site or plain HTTP is denied whatever its frames. Then the
  // frames allowed the requested device decide whose answer counts. With none, or just one of the
  // page's own origin, it is the page's; with one other host it is kFrameKey's; with an opaque
  // frame or two hosts it is nobody's, and the request is denied even where a grant is recorded.
  // Grants do not pass between page and frame in either direction. An empty request is denied.
  const GrantCase cases[] = {
      {"the page, not asked yet",
       "https://app.example.com/call",
       {},
       {},
       kMicrophone,
       PermissionVerdict::Ask,
       "app.example.com",
       "app.example.com wants to use your microphone"},
      {"the page, allowed before",
       "https://app.example.com/call",
       {},
       {{"app.example.com", kMicrophone, true}},
       kMicrophone,
       PermissionVerdict::Allow,
       "",
       ""},
      {"the page, refused before",
       "https://app.example.com/call",
       {},
       {{"app.example.com", kMicrophone, false}},
       kMicrophone,
       PermissionVerdict::Deny,
       "",
       ""},
      {"the page, one of two devices answered",
       "https://app.example.com/call",
       {},
       {{"app.example.com", kCamera, true}},
       kBoth,
       PermissionVerdict::Ask,
       "app.example.com",
       "app.example.com wants to use your camera and microphone"},
      {"a frame of the page's origin is the page",
       "https://app.example.com/call",
       {{"https://app.example.com", "microphone"}},
       {{"app.example.com", kMicrophone, true}},
       kMicrophone,
       PermissionVerdict::Allow,
       "",
       ""},
      {"a delegated frame, not asked yet",
       "https://app.example.com/call",
       {frame},
       {},
       kMicrophone,
       PermissionVerdict::Ask,
       kFrameKey,
       "vornik.example, inside app.example.com, wants to use your microphone"},
      {"a delegated frame is not given the page's grant",
       "https://app.example.com/call",
       {frame},
       {{"app.example.com", kMicrophone, true}},
       kMicrophone,
       PermissionVerdict::Ask,
       kFrameKey,
       "vornik.example, inside app.example.com, wants to use your microphone"},
      {"a delegated frame, allowed before",
       "https://app.example.com/call",
       {frame},
       {{kFrameKey, kMicrophone, true}},
       kMicrophone,
       PermissionVerdict::Allow,
       "",
       ""},
      {"a delegated frame, refused before",
       "https://app.example.com/call",
       {frame},
       {{kFrameKey, kMicrophone, false}},
       kMicrophone,
       PermissionVerdict::Deny,
       "",
       ""},
      {"the page is not given the frame's grant",
       "https://app.example.com/call",
       {},
       {{kFrameKey, kMicrophone, true}},
       kMicrophone,
       PermissionVerdict::Ask,
       "app.example.com",
       "app.example.com wants to use your microphone"},
      {"a frame given other devices leaves it to the page",
       "https://app.example.com/call",
       {{"https://vornik.example", "camera"}},
       {},
       kMicrophone,
       PermissionVerdict::Ask,
       "app.example.com",
       "app.example.com wants to use your microphone"},
      {"an opaque frame cannot be named",
       "https://app.example.com/call",
       {{"null", "microphone"}},
       {{"app.example.com", kMicrophone, true}},
       kMicrophone,
       PermissionVerdict::Deny,
       "",
       ""},
      {"two delegated hosts cannot be told apart",
       "https://app.example.com/call",
       {frame, {"https://other.example", "microphone"}},
       {{kFrameKey, kMicrophone, true}},
       kMicrophone,
       PermissionVerdict::Deny,
       "",
       ""},
      {"another site's page",
       "https://elsewhere.example.org/",
       {},
       {},
       kMicrophone,
       PermissionVerdict::Deny,
       "",
       ""},
      {"another site's page with a delegated frame",
       "https://elsewhere.example.org/",
       {frame},
       {},
       kMicrophone,
       PermissionVerdict::Deny,
       "",
       ""},
      {"a service page over plain HTTP with a delegated frame",
       "http://app.example.com/",
       {frame},
       {},
       kMicrophone,
       PermissionVerdict::Deny,
       "",
       ""},
      {"nothing asked",
       "https://app.example.com/call",
       {frame},
       {},
       MediaRequest{},
       PermissionVerdict::Deny,
       "",
       ""},
  };
  expect_decisions(cases);
}

TEST(CaptureGrant, SharingTheScreenIsAnsweredApartFromTheDevices) {
  // A camera and microphone grant says nothing about the screen, and a microphone grant does not
  // settle a request for screen and microphone together, so both lead to Ask. A frame takes part
  // in a screen request through "display-capture" in its allow text: one with "camera; microphone"
  // leaves the question to the page, while one with "display-capture" is asked under kFrameKey
  // even though the page's own grant is recorded. An opaque frame with it is denied despite that
  // grant.
  const GrantCase cases[] = {
      {"the page, not asked yet",
       "https://app.example.com/session",
       {},
       {},
       kScreen,
       PermissionVerdict::Ask,
       "app.example.com",
       "app.example.com wants to share your screen"},
      {"the page's camera and microphone grant does not share the screen",
       "https://app.example.com/session",
       {},
       {{"app.example.com", kBoth, true}},
       kScreen,
       PermissionVerdict::Ask,
       "app.example.com",
       "app.example.com wants to share your screen"},
      {"the page's refusal holds",
       "https://app.example.com/session",
       {},
       {{"app.example.com", kScreen, false}},
       kScreen,
       PermissionVerdict::Deny,
       "",
       ""},
      {"the screen with the microphone, the microphone allowed before",
       "https://app.example.com/session",
       {},
       {{"app.example.com", kMicrophone, true}},
       kScreenAndMicrophone,
       PermissionVerdict::Ask,
       "app.example.com",
       "app.example.com wants to share your screen and use your microphone"},
      {"a frame given the camera leaves the screen to the page",
       "https://app.example.com/session",
       {{"https://vornik.example", "camera; microphone"}},
       {},
       kScreen,
       PermissionVerdict::Ask,
       "app.example.com",
       "app.example.com wants to share your screen"},
      {"a frame given the screen",
       "https://app.example.com/session",
       {{"https://vornik.example", "display-capture"}},
       {{"app.example.com", kScreen, true}},
       kScreen,
       PermissionVerdict::Ask,
       kFrameKey,
       "vornik.example, inside app.example.com, wants to share your screen"},
      {"an opaque frame",
       "https://app.example.com/session",
       {{"null", "display-capture"}},
       {{"app.example.com", kScreen, true}},
       kScreen,
       PermissionVerdict::Deny,
       "",
       ""},
      {"another site's page",
       "https://elsewhere.example.org/session",
       {},
       {},
       kScreen,
       PermissionVerdict::Deny,
       "",
       ""},
  };
  expect_decisions(cases);
}

}  // namespace
}  // namespace vornik
