// Who asked for a navigation or a window, and what leaves the window for it.

#include "page/requester.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "page/navigation_policy.hpp"
#include "service_fixture.hpp"

namespace vornik {
namespace {

using shell::NavigationAnswer;
using shell::NavigationOrigin;
using testing::FakeServices;
using testing::service_context;

// Builds what the shell reports about a request. Leaving out new_frame means it is not known
// whether the request comes from a new frame, which is a third state beside true and false. The
// user gesture and frame_documents keep their defaults here; tests that need them set them on the
// result.
NavigationOrigin origin(std::string referrer, std::string top_url,
                        std::vector<std::string> frame_origins = {},
                        std::optional<bool> new_frame = std::nullopt) {
  NavigationOrigin made;
  made.referrer = std::move(referrer);
  made.top_url = std::move(top_url);
  made.frame_origins = std::move(frame_origins);
  made.new_frame = new_frame;
  return made;
}

// The top document that most rows are measured against: https, the primary host of the test
// context, default port. Rows then change one part of the referrer, such as scheme, port or host,
// to show which differences matter.
constexpr const char* kTop = "https://app.vornik.test/home";

// Classifies each row twice, once per request kind, because the same origin can give different
// answers. With new_frame unknown, a service referrer gives WindowOrNewFrame for a navigation but
// Window for a new window. With new_frame true, the navigation becomes OtherFrame while the new
// window stays with Window.
TEST(Requester, IsToldFromTheReferrerAndTheFramesSeen) {
  struct Case {
    const char* name;
    NavigationOrigin origin;
    Requester navigation;
    Requester new_window;
  };
  const Case cases[] = {
      {"the top document", origin("https://app.vornik.test/home", kTop),
       Requester::WindowOrNewFrame, Requester::Window},
      {"its origin alone", origin("https://app.vornik.test/", kTop), Requester::WindowOrNewFrame,
       Requester::Window},
      {"a page of the alternate host", origin("https://vornik.test/x", kTop),
       Requester::WindowOrNewFrame, Requester::Window},
      {"a plain http top document, by itself",
       origin("http://app.vornik.test/a", "http://app.vornik.test/b"), Requester::WindowOrNewFrame,
       Requester::Window},
      {"plain http under an https top document", origin("http://app.vornik.test/a", kTop),
       Requester::OtherFrame, Requester::OtherFrame},
      {"a service host on another port", origin("https://app.vornik.test:8443/", kTop),
       Requester::OtherFrame, Requester::OtherFrame},
      {"a sub-domain", origin("https://www.app.vornik.test/", kTop), Requester::OtherFrame,
       Requester::OtherFrame},
      {"another site", origin("https://ads.example/slot", kTop), Requester::OtherFrame,
       Requester::OtherFrame},
      {"a referrer that does not parse", origin("not a url", kTop), Requester::OtherFrame,
       Requester::OtherFrame},
      {"no referrer, no frames", origin("", kTop), Requester::WindowOrNewFrame, Requester::Window},
      {"no referrer, frames of the service alone",
       origin("", kTop, {"https://app.vornik.test", "https://vornik.test"}),
       Requester::WindowOrNewFrame, Requester::Window},
      {"no referrer, an opaque frame seen", origin("", kTop, {"https://vornik.test", "null"}),
       Requester::OtherFrame, Requester::OtherFrame},
      {"no referrer, a plain http frame seen", origin("", kTop, {"http://app.vornik.test"}),
       Requester::OtherFrame, Requester::OtherFrame},
      {"no referrer, a frame of the top's own http origin",
       origin("", "http://app.vornik.test/", {"http://app.vornik.test"}),
       Requester::WindowOrNewFrame, Requester::Window},
      {"no top document yet", origin("", ""), Requester::WindowOrNewFrame, Requester::Window},
      {"known not to be a new frame", origin("https://app.vornik.test/", kTop, {}, false),
       Requester::Window, Requester::Window},
      {"known to be a new frame", origin("https://app.vornik.test/", kTop, {}, true),
       Requester::OtherFrame, Requester::Window},
      {"another site, whatever the frame check says",
       origin("https://ads.example/", kTop, {}, false), Requester::OtherFrame,
       Requester::OtherFrame},
  };
  // The rows for the alternate host depend on this context, which is built with app.vornik.test
  // and vornik.test as its two service hosts.
  const auto& config = service_context().config;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(classify_requester(c.origin, RequestKind::Navigation, config), c.navigation);
    EXPECT_EQ(classify_requester(c.origin, RequestKind::NewWindow, config), c.new_window);
  }
}

TEST(Requester, FramesOfOtherOriginsHandNothingOutWithoutTheUser) {
  struct Case {
    const char* name;
    const char* url;
    NavigationOrigin origin;
    bool user_gesture;
    NavigationAnswer answer;
    std::vector<std::string> opened;
  };
  const NavigationOrigin window = origin("https://app.vornik.test/", kTop, {}, false);
  const NavigationOrigin data_frame = origin("", kTop, {"null"});
  const NavigationOrigin other_site = origin("https://widgets.example/", kTop);
  const NavigationOrigin unsure = origin("https://app.vornik.test/", kTop);
  const Case cases[] = {
      {"the window, another host",
       "https://calendar.example/auth",
       window,
       false,
       NavigationAnswer::Refuse,
       {"https://calendar.example/auth"}},
      {"the window, mail",
       "mailto:a@example.com",
       window,
       false,
       NavigationAnswer::Refuse,
       {"mailto:a@example.com"}},
      // Frames of other origins browse in their own frame; the window never shows what they
      // get, and only the user's click hands it out (TopLevelResponses below).
      {"a data frame, another host: in its frame",
       "https://evil.example/",
       data_frame,
       false,
       NavigationAnswer::AllowFrame,
       {}},
      {"a data frame, mail with an attachment",
       "mailto:a@example.com?attach=/etc/passwd",
       data_frame,
       false,
       NavigationAnswer::Refuse,
       {}},
      {"a frame of another site, phone",
       "tel:+4930123456",
       other_site,
       false,
       NavigationAnswer::Refuse,
       {}},
      {"a data frame, clicked by the user: in its frame",
       "https://evil.example/",
       data_frame,
       true,
       NavigationAnswer::AllowFrame,
       {}},
      {"a frame of another site, its own http page: in its frame",
       "http://widgets.example/next",
       other_site,
       false,
       NavigationAnswer::AllowFrame,
       {}},
      {"a frame of another site, clicked",
       "mailto:a@example.com",
       other_site,
       true,
       NavigationAnswer::Refuse,
       {"mailto:a@example.com"}},
      {"a data frame may still go where the window may",
       "https://app.vornik.test/x",
       data_frame,
       false,
       NavigationAnswer::Allow,
       {}},
      {"a data frame, what the rule drops anyway",
       "sms:+4930123456",
       data_frame,
       false,
       NavigationAnswer::Refuse,
       {}},
      {"maybe a new frame: asked again",
       "https://video.example/embed",
       unsure,
       false,
       NavigationAnswer::CheckNewFrame,
       {}},
      {"maybe a new frame, but the user clicked",
       "https://video.example/embed",
       unsure,
       true,
       NavigationAnswer::Refuse,
       {"https://video.example/embed"}},
      {"maybe a new frame, nothing would leave",
       "sms:+4930123456",
       unsure,
       false,
       NavigationAnswer::Refuse,
       {}},
      {"a new frame: it loads after all",
       "https://video.example/embed",
       origin("https://app.vornik.test/", kTop, {}, true),
       false,
       NavigationAnswer::AllowFrame,
       {}},
      {"a new frame of a scheme that leaves: nothing",
       "mailto:a@example.com",
       origin("https://app.vornik.test/", kTop, {}, true),
       false,
       NavigationAnswer::Refuse,
       {}},
  };
  const auto check = [&](const Case& c) {
    auto url = url::parse(c.url);
    ASSERT_TRUE(url.ok());
    NavigationOrigin asked = c.origin;
    asked.user_gesture = c.user_gesture;
    FakeServices services(service_context());
    auto policy = make_navigation_policy(services.handle());
    EXPECT_EQ(policy(*url, asked), c.answer);
    EXPECT_EQ(services.opened, c.opened);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    check(c);
  }
}

TEST(Requester, TopLevelResponsesOfWhatWasLetGoForAFrameLeaveOnlyWithTheUser) {
  struct Case {
    const char* name;
    NavigationOrigin origin;
    bool user_gesture;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {"a data frame's own, by itself", origin("", kTop, {"null"}), false, {}},
      {"a data frame's link to the top, clicked",
       origin("", kTop, {"null"}),
       true,
       {"https://pay.example/done"}},
      {"a frame of another site, by itself", origin("https://widgets.example/", kTop), false, {}},
      {"a frame of another site, clicked",
       origin("https://widgets.example/", kTop),
       true,
       {"https://pay.example/done"}},
  };
  auto url = url::parse("https://pay.example/done");
  ASSERT_TRUE(url.ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavigationOrigin asked = c.origin;
    asked.user_gesture = c.user_gesture;
    asked.top_level_response = true;
    FakeServices services(service_context());
    EXPECT_EQ(make_navigation_policy(services.handle())(*url, asked), NavigationAnswer::Refuse);
    EXPECT_EQ(services.opened, c.opened);
  }
}

// A window request is denied in all rows, even for an address on the service's own host. What
// varies is whether the address is handed out instead: yes for the window itself or after a click,
// no for a foreign frame acting alone.
TEST(Requester, WindowsForFramesOfOtherOriginsNeedTheUser) {
  struct Case {
    const char* name;
    NavigationOrigin origin;
    bool user_gesture;
    bool opened;
  };
  const Case cases[] = {
      {"the window", origin("https://app.vornik.test/", kTop), false, true},
      {"the window, no referrer and no frames", origin("", kTop), false, true},
      {"a data frame", origin("", kTop, {"null"}), false, false},
      {"a data frame, clicked", origin("", kTop, {"null"}), true, true},
      {"a frame of another site", origin("https://widgets.example/", kTop), false, false},
      {"a frame of another site, clicked", origin("https://widgets.example/", kTop), true, true},
  };
  auto url = url::parse("https://app.vornik.test/popup");
  // This stands in the test body, so a failure ends the whole test; the rows share this one
  // address.
  ASSERT_TRUE(url.ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavigationOrigin asked = c.origin;
    asked.user_gesture = c.user_gesture;
    FakeServices services(service_context());
    auto policy = make_new_window_policy(services.handle());
    EXPECT_EQ(policy(*url, asked), shell::NewWindowAnswer::Deny);
    EXPECT_EQ(services.opened, c.opened ? std::vector<std::string>{"https://app.vornik.test/popup"}
                                        : std::vector<std::string>{});
    // A click lets the address go out through opened, but it does not make the policy create a
    // window.
    EXPECT_TRUE(services.created.empty());
  }
}

// The window's own referrer, with frames of these documents seen under the top document.
NavigationOrigin window_beside(std::vector<shell::FrameDocument> frames) {
  // The service referrer and new_frame set to false classify as Window when no frames are added,
  // so a different result must come from the frames.
  NavigationOrigin made = origin("https://app.vornik.test/home", kTop, {}, false);
  for (const auto& frame : frames) {
    // Origins are copied while frames is still intact; the move below would leave nothing
    // dependable to read. Filling both lists from one source keeps them in step.
    made.frame_origins.push_back(frame.origin);
  }
  made.frame_documents = std::move(frames);
  return made;
}

TEST(Requester, FramesThatSendTheWindowsReferrerUnderAnOriginOfTheirOwn) {
  struct Case {
    const char* name;
    std::vector<shell::FrameDocument> frames;
    // Whether a request with the window's referrer can still be the window's.
    bool window;
  };
  const Case cases[] = {
      {"no frames", {}, true},
      {"a frame of the service", {{"https://app.vornik.test", "https://app.vornik.test/w"}}, true},
      {"a srcdoc frame of the top's origin", {{"https://app.vornik.test", "about:srcdoc"}}, true},
      {"a blank frame of the top's origin", {{"https://app.vornik.test", "about:blank"}}, true},
      {"a data frame: its requests carry no referrer", {{"null", "data:text/html,x"}}, true},
      {"a frame of another site: its requests carry its own",
       {{"https://ads.example", "https://ads.example/slot"}},
       true},
      {"a sandboxed srcdoc frame", {{"null", "about:srcdoc"}}, false},
      {"a blank frame inside a sandboxed one", {{"null", "about:blank"}}, false},
      {"a sandboxed page of the service", {{"null", "https://app.vornik.test/preview"}}, false},
      {"a sandboxed page of the alternate host", {{"null", "https://vornik.test/p"}}, false},
      {"an address that does not parse", {{"null", ""}}, false},
      {"one among others",
       {{"https://app.vornik.test", "https://app.vornik.test/w"}, {"null", "about:srcdoc"}},
       false},
  };
  const auto& config = service_context().config;
  const auto check = [&](const Case& c) {
    NavigationOrigin asked = window_beside(c.frames);
    Requester expected = c.window ? Requester::Window : Requester::OtherFrame;
    EXPECT_EQ(classify_requester(asked, RequestKind::Navigation, config), expected);
    EXPECT_EQ(classify_requester(asked, RequestKind::NewWindow, config), expected);

    // What leaves without the user; a click still goes out, from a frame once it has turned
    // out to be the window's own navigation.
    auto url = url::parse("https://elsewhere.example/x");
    ASSERT_TRUE(url.ok());
    FakeServices services(service_context());
    make_navigation_policy(services.handle())(*url, asked);
    make_new_window_policy(services.handle())(*url, asked);
    EXPECT_EQ(services.opened.size(), c.window ? 2u : 0u);
    asked.user_gesture = true;
    FakeServices clicked(service_context());
    const NavigationAnswer answer = make_navigation_policy(clicked.handle())(*url, asked);
    EXPECT_EQ(answer, c.window ? NavigationAnswer::Refuse : NavigationAnswer::AllowFrame);
    if (!c.window) {
      asked.top_level_response = true;
      make_navigation_policy(clicked.handle())(*url, asked);
    }
    EXPECT_EQ(clicked.opened, std::vector<std::string>{"https://elsewhere.example/x"});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    check(c);
  }
}

}  // namespace
}  // namespace vornik
