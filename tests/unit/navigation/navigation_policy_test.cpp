#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/local_content.hpp"
#include "page/navigation_policy.hpp"
#include "service_fixture.hpp"

namespace {

using vornik::shell::NavigationAnswer;
using vornik::shell::NavigationOrigin;
using vornik::shell::NewWindowAnswer;
using vornik::testing::FakeServices;
using vornik::testing::service_context;

// Asked by the service page in the top-level document itself.
NavigationOrigin from_window() {
  NavigationOrigin origin;
  origin.referrer = "https://app.vornik.test/";
  origin.top_url = "https://app.vornik.test/";
  origin.new_frame = false;
  return origin;
}

bool is_shell_scheme(std::string_view scheme) {
  for (std::string_view own : vornik::kShellSchemes) {
    if (scheme == own) {
      return true;
    }
  }
  return false;
}

std::vector<std::string> opened(std::optional<std::string> text) {
  return text ? std::vector<std::string>{*text} : std::vector<std::string>{};
}

// One row of the decision table: the URL, what the window does with a navigation to it, and
// what is handed to the system for a navigation and for a new-window request.
struct Row {
  const char* name;
  const char* url;
  bool navigation_allowed;
  std::optional<std::string> navigation_opens;
  std::optional<std::string> new_window_opens;
};

// Primary host app.vornik.test, alternate host vornik.test.
const Row kDecisionTable[] = {
    // The service hosts over HTTPS, any path, query or fragment.
    {"primary root", "https://app.vornik.test/", true, {}, "https://app.vornik.test/"},
    {"primary, path, query, fragment",
     "https://app.vornik.test/a/b?c=d#e",
     true,
     {},
     "https://app.vornik.test/a/b?c=d#e"},
    {"alternate", "https://vornik.test/login", true, {}, "https://vornik.test/login"},
    // Only the host counts.
    // (Plain http on a service host has a table of its own below.)
    {"with a port", "https://app.vornik.test:8443/x", true, {}, "https://app.vornik.test:8443/x"},
    {"with credentials",
     "https://user:secret@vornik.test/",
     true,
     {},
     "https://user:secret@vornik.test/"},
    {"host in upper case",
     "HTTPS://APP.VORNIK.TEST/Path",
     true,
     {},
     "https://app.vornik.test/Path"},
    // Other schemes on a service host stay in the window and are never handed out.
    {"ftp on a service host", "ftp://app.vornik.test/file", true, {}, {}},
    {"websocket on a service host", "wss://vornik.test/socket", true, {}, {}},
    {"file on a service host", "file://app.vornik.test/share/x", true, {}, {}},
    {"custom scheme with a service host", "custom://vornik.test/", true, {}, {}},
    // Other hosts over the web go to the browser.
    {"other domain", "https://example.com/", false, "https://example.com/", "https://example.com/"},
    {"other domain over http", "http://example.com/a?b#c", false, "http://example.com/a?b#c",
     "http://example.com/a?b#c"},
    {"other domain in upper case", "HTTPS://EXAMPLE.COM/", false, "https://example.com/",
     "https://example.com/"},
    {"sub-domain of primary", "https://www.app.vornik.test/", false, "https://www.app.vornik.test/",
     "https://www.app.vornik.test/"},
    {"sub-domain of alternate", "https://evil.vornik.test/", false, "https://evil.vornik.test/",
     "https://evil.vornik.test/"},
    {"trailing dot", "https://app.vornik.test./", false, "https://app.vornik.test./",
     "https://app.vornik.test./"},
    {"host as a suffix", "https://notvornik.test/", false, "https://notvornik.test/",
     "https://notvornik.test/"},
    {"service host in the credentials", "https://vornik.test@example.com/", false,
     "https://vornik.test@example.com/", "https://vornik.test@example.com/"},
    {"IPv4 address", "https://127.0.0.1/", false, "https://127.0.0.1/", "https://127.0.0.1/"},
    {"IPv6 address", "http://[::1]:8080/", false, "http://[::1]:8080/", "http://[::1]:8080/"},
    {"serialized as parsed", "https://example.com/a b", false, "https://example.com/a%20b",
     "https://example.com/a%20b"},
    // Mail and phone.
    {"mailto", "mailto:someone@example.com", false, "mailto:someone@example.com",
     "mailto:someone@example.com"},
    {"mailto with a service host", "mailto:team@vornik.test?subject=Hi", false,
     "mailto:team@vornik.test?subject=Hi", "mailto:team@vornik.test?subject=Hi"},
    {"tel", "tel:+4930123456", false, "tel:+4930123456", "tel:+4930123456"},
    {"tel alone", "tel:", false, "tel:", "tel:"},
    // In-window schemes, on any host.
    {"data", "data:text/html,<p>hi</p>", true, {}, {}},
    {"blob of a service page", "blob:https://app.vornik.test/0b3c", true, {}, {}},
    {"blob of another page", "blob:https://example.com/0b3c", true, {}, {}},
    {"about:blank", "about:blank", true, {}, {}},
    {"about:srcdoc", "about:srcdoc", true, {}, {}},
    {"data in upper case", "DATA:text/plain,x", true, {}, {}},
    // Anything else stays out and is not handed out either.
    {"local file", "file:///home/user/notes.txt", false, {}, {}},
    {"sms", "sms:+4930123456", false, {}, {}},
    {"deep-link scheme", "vornikapp://gcal?ok=1&msg=done", false, {}, {}},
    {"shell's own scheme", "vornik://localhost/index.html", false, {}, {}},
    // The shell's own schemes stay out even on a service host.
    {"shell's own scheme on the primary host", "vornik://app.vornik.test/", false, {}, {}},
    {"shell's own scheme on the alternate host", "VORNIK://VORNIK.TEST/x", false, {}, {}},
    {"bridge scheme on the primary host", "vornik-ipc://app.vornik.test/call", false, {}, {}},
    {"bridge scheme on the local host", "vornik-ipc://localhost/call", false, {}, {}},
    {"javascript", "javascript:alert(1)", false, {}, {}},
    {"custom scheme", "zoommtg://join?id=1", false, {}, {}},
    {"websocket elsewhere", "wss://example.com/", false, {}, {}},
};

TEST(NavigationPolicy, DecisionTableNavigation) {
  const auto& config = service_context().config;
  const auto check = [&](const Row& row) {
    auto url = vornik::url::parse(row.url);
    ASSERT_TRUE(url.ok()) << row.url;

    const vornik::NavigationVerdict verdict = vornik::decide_navigation(*url, config);
    EXPECT_EQ(verdict.allow, row.navigation_allowed);
    if (!verdict.allow && !is_shell_scheme(url->scheme())) {
      // A refused navigation is offered to the rule as serialized; the rule picks what leaves.
      EXPECT_EQ(verdict.hand_out, url->href());
    } else {
      EXPECT_FALSE(verdict.hand_out.has_value());
    }

    FakeServices services(service_context());
    auto policy = vornik::make_navigation_policy(services.handle());
    EXPECT_EQ(policy(*url, from_window()),
              row.navigation_allowed ? NavigationAnswer::Allow : NavigationAnswer::Refuse);
    EXPECT_EQ(services.opened, opened(row.navigation_opens));
  };
  for (const Row& row : kDecisionTable) {
    SCOPED_TRACE(row.name);
    check(row);
  }
}

TEST(NavigationPolicy, DecisionTableNewWindow) {
  const auto check = [&](const Row& row) {
    auto url = vornik::url::parse(row.url);
    ASSERT_TRUE(url.ok()) << row.url;
    EXPECT_EQ(vornik::decide_new_window(*url, from_window(), service_context().config),
              url->href());

    FakeServices services(service_context());
    auto policy = vornik::make_new_window_policy(services.handle());
    EXPECT_EQ(policy(*url, from_window()), NewWindowAnswer::Deny);
    EXPECT_EQ(services.opened, opened(row.new_window_opens));
    EXPECT_TRUE(services.created.empty());
  };
  for (const Row& row : kDecisionTable) {
    SCOPED_TRACE(row.name);
    check(row);
  }
}

TEST(NavigationPolicy, PlainHttpOfAServiceHostComesOverHttpsOrNotAtAll) {
  struct Case {
    const char* name;
    const char* url;
    NavigationAnswer answer;
    const char* loaded_instead;  // when upgraded
  };
  const Case cases[] = {
      {"the primary root", "http://app.vornik.test/", NavigationAnswer::UpgradeToHttps,
       "https://app.vornik.test/"},
      {"path, query and fragment", "http://app.vornik.test/a/b%20c?d=e&f=%2F#g/h",
       NavigationAnswer::UpgradeToHttps, "https://app.vornik.test/a/b%20c?d=e&f=%2F#g/h"},
      {"the alternate host", "http://vornik.test/login?next=/", NavigationAnswer::UpgradeToHttps,
       "https://vornik.test/login?next=/"},
      {"the default port written out", "http://app.vornik.test:80/x",
       NavigationAnswer::UpgradeToHttps, "https://app.vornik.test/x"},
      {"in upper case", "HTTP://APP.VORNIK.TEST/Path", NavigationAnswer::UpgradeToHttps,
       "https://app.vornik.test/Path"},
      {"with credentials", "http://user:secret@vornik.test/", NavigationAnswer::UpgradeToHttps,
       "https://user:secret@vornik.test/"},
      {"another port", "http://vornik.test:8080/", NavigationAnswer::Refuse, nullptr},
      {"the https port over http", "http://app.vornik.test:443/", NavigationAnswer::Refuse,
       nullptr},
  };
  const auto& config = service_context().config;
  const auto check = [&](const Case& c) {
    auto url = vornik::url::parse(c.url);
    ASSERT_TRUE(url.ok());
    vornik::NavigationVerdict verdict = vornik::decide_navigation(*url, config);
    EXPECT_FALSE(verdict.allow);
    EXPECT_FALSE(verdict.hand_out.has_value());
    EXPECT_EQ(verdict.upgrade, c.loaded_instead != nullptr);
    if (c.loaded_instead != nullptr) {
      EXPECT_EQ(vornik::upgraded_to_https(*url), c.loaded_instead);
    }

    // Whoever asks, by click or by itself, nothing leaves for it; a new window for it goes to
    // the browser as written.
    for (bool gesture : {false, true}) {
      FakeServices services(service_context());
      NavigationOrigin origin = from_window();
      origin.user_gesture = gesture;
      EXPECT_EQ(vornik::make_navigation_policy(services.handle())(*url, origin), c.answer);
      EXPECT_TRUE(services.opened.empty());
    }
    FakeServices services(service_context());
    vornik::make_new_window_policy(services.handle())(*url, from_window());
    EXPECT_EQ(services.opened, std::vector<std::string>{url->href()});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    check(c);
  }
}

TEST(NavigationPolicy, PlainHttpAskedByAFrameOfAnotherOriginDoesNotMoveTheWindow) {
  auto url = vornik::url::parse("http://app.vornik.test/x");
  ASSERT_TRUE(url.ok());
  NavigationOrigin frame = from_window();
  frame.referrer = "https://widgets.example/embed";
  FakeServices services(service_context());
  auto policy = vornik::make_navigation_policy(services.handle());
  EXPECT_EQ(policy(*url, frame), NavigationAnswer::Refuse);
  frame.user_gesture = true;
  EXPECT_EQ(policy(*url, frame), NavigationAnswer::UpgradeToHttps);
  EXPECT_TRUE(services.opened.empty());
}

TEST(NavigationPolicy, PlainHttpOfOtherHostsStillGoesToTheBrowser) {
  auto url = vornik::url::parse("http://example.com/a?b=c#d");
  ASSERT_TRUE(url.ok());
  FakeServices services(service_context());
  EXPECT_EQ(vornik::make_navigation_policy(services.handle())(*url, from_window()),
            NavigationAnswer::Refuse);
  EXPECT_EQ(services.opened, std::vector<std::string>{"http://example.com/a?b=c#d"});
}

TEST(NavigationPolicy, EveryAttemptIsHandedOutAgain) {
  // The window that keeps trying: once for each attempt, nothing remembered.
  FakeServices services(service_context());
  auto navigation = vornik::make_navigation_policy(services.handle());
  auto new_window = vornik::make_new_window_policy(services.handle());
  auto frame = vornik::url::parse("https://widgets.example.com/embed");
  auto service = vornik::url::parse("https://app.vornik.test/");
  ASSERT_TRUE(frame.ok() && service.ok());
  EXPECT_EQ(navigation(*frame, from_window()), NavigationAnswer::Refuse);
  EXPECT_EQ(navigation(*service, from_window()), NavigationAnswer::Allow);
  EXPECT_EQ(navigation(*frame, from_window()), NavigationAnswer::Refuse);
  EXPECT_EQ(new_window(*service, from_window()), NewWindowAnswer::Deny);
  EXPECT_EQ(new_window(*service, from_window()), NewWindowAnswer::Deny);
  EXPECT_EQ(services.opened,
            (std::vector<std::string>{"https://widgets.example.com/embed",
                                      "https://widgets.example.com/embed",
                                      "https://app.vornik.test/", "https://app.vornik.test/"}));
}

TEST(NavigationPolicy, StartUrlOfTheBuildIsAllowed) {
  const vornik::AppContext& context = vornik::testing::test_context();
  auto start = vornik::url::parse(context.config.start_url());
  ASSERT_TRUE(start.ok());
  FakeServices services(context);
  auto policy = vornik::make_navigation_policy(services.handle());
  NavigationOrigin first_load;  // the shell's own load: no referrer, no frames yet
  first_load.new_frame = false;
  EXPECT_EQ(policy(*start, first_load), NavigationAnswer::Allow);
  EXPECT_TRUE(services.opened.empty());
}

TEST(NavigationPolicy, EachPolicyKeepsItsOwnHandle) {
  // The hooks outlive the handle they were made from.
  FakeServices services(service_context());
  vornik::shell::NavigationHook navigation;
  vornik::shell::NewWindowHook new_window;
  {
    vornik::shell::AppHandle handle = services.handle();
    navigation = vornik::make_navigation_policy(handle);
    new_window = vornik::make_new_window_policy(handle);
  }
  auto url = vornik::url::parse("mailto:a@example.com");
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(navigation(*url, from_window()), NavigationAnswer::Refuse);
  EXPECT_EQ(new_window(*url, from_window()), NewWindowAnswer::Deny);
  EXPECT_EQ(services.opened,
            (std::vector<std::string>{"mailto:a@example.com", "mailto:a@example.com"}));
}

}  // namespace

namespace vornik {
namespace {

TEST(NavigationPolicy, TheWindowShowsNoWebPageOfAnotherHost) {
  const struct {
    const char* url;
    bool shown;
  } cases[] = {
      {"https://app.vornik.test/x", true},
      {"https://vornik.test/", true},
      {"https://app.vornik.test:8443/", true},
      {"https://other.example/", false},
      {"http://other.example/", false},
      {"https://sub.app.vornik.test/", false},
      {"https://127.0.0.1/", false},
      {"blob:https://app.vornik.test/1", true},
      {"data:text/html,x", true},
      {"about:blank", true},
      {"vornik-notice://localhost/", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto url = url::parse(c.url);
    ASSERT_TRUE(url.ok());
    EXPECT_EQ(may_show_in_window(*url, testing::service_context().config), c.shown);
  }
}

}  // namespace
}  // namespace vornik
