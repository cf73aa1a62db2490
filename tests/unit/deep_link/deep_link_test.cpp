/*
 * Opens links through a fake shell and checks the two records its main window keeps: the calls
 * made on it and the scripts evaluated in it. The table test takes one URL at a time and expects
 * either one full round of window steps with the matching script, or no call. The later tests look
 * at whole requests: several links, a text that does not parse, no main window, failing steps and
 * other hosts. Expected scripts come from the same builder the handler's results are compared
 * with, so apart from the host comparison in the last test their wording is not checked here.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "deep_link/deep_link.hpp"
#include "deep_link_fixture.hpp"

namespace {

using vornik::ReturnOutcome;
using vornik::testing::DeepLinkShell;
using vornik::testing::kOneReturn;

std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    out += piece;
  }
  return out;
}

// One two-byte and one four-byte character, so that a limit counted in bytes or in UTF-16 units
// would give a different cut than one counted in scalar values.
const std::string kAe = "\xC3\xA4";            // ä
const std::string kGrin = "\xF0\x9F\x98\x80";  // U+1F600
const std::string kAeEncoded = "%C3%A4";
const std::string kGrinEncoded = "%F0%9F%98%80";

// One URL and what it must lead to. An outcome of false with an empty message still means the link
// was accepted and the page is told; only an absent outcome means that the window is left alone.
struct LinkCase {
  std::string name;
  std::string url;
  std::optional<ReturnOutcome> expected;  // nothing: the link is ignored
};

// The default message is the one expected when the link has no msg or an empty one.
ReturnOutcome outcome(bool ok, std::string message = "") {
  return {ok, std::move(message)};
}

// Pairs are split first and decoded afterwards, and a later pair replaces an earlier one even when
// its value is empty. So ok=1&ok ends as false, because the second ok has no value, while
// ok=0&ok=1 ends as true. Only the exact decoded value 1 counts: %31 passes, but 01 and "1+" (a
// one and a space) do not. The scheme is matched in either case, but the host must be spelled gcal
// exactly. The row with control characters gives its length of 8 because the text starts with a
// NUL, which would otherwise end it.
std::vector<LinkCase> link_cases() {
  return {
      {"typical success", "vornikapp://gcal?ok=1&msg=Calendar+connected",
       outcome(true, "Calendar connected")},
      {"no query", "vornikapp://gcal", outcome(false)},
      {"empty query", "vornikapp://gcal?", outcome(false)},
      // The ok flag.
      {"ok 1", "vornikapp://gcal?ok=1", outcome(true)},
      {"ok percent-encoded 1", "vornikapp://gcal?ok=%31", outcome(true)},
      {"ok true", "vornikapp://gcal?ok=true", outcome(false)},
      {"ok yes", "vornikapp://gcal?ok=yes", outcome(false)},
      {"ok empty", "vornikapp://gcal?ok=", outcome(false)},
      {"ok without equals", "vornikapp://gcal?ok", outcome(false)},
      {"ok 01", "vornikapp://gcal?ok=01", outcome(false)},
      {"ok with trailing space", "vornikapp://gcal?ok=1+", outcome(false)},
      {"ok then not ok", "vornikapp://gcal?ok=1&ok=0", outcome(false)},
      {"not ok then ok", "vornikapp://gcal?ok=0&ok=1", outcome(true)},
      {"ok then key without equals", "vornikapp://gcal?ok=1&ok", outcome(false)},
      {"key compared case-sensitively", "vornikapp://gcal?OK=1", outcome(false)},
      {"key compared after decoding", "vornikapp://gcal?%6Fk=1", outcome(true)},
      {"other keys ignored", "vornikapp://gcal?okay=1&o=1&ok=1&x=0", outcome(true)},
      {"empty pieces skipped", "vornikapp://gcal?&&ok=1&&", outcome(true)},
      // The message.
      {"message last one wins", "vornikapp://gcal?msg=first&msg=second", outcome(false, "second")},
      {"message emptied by a later empty one", "vornikapp://gcal?msg=first&msg=", outcome(false)},
      {"message key without equals", "vornikapp://gcal?msg=first&msg", outcome(false)},
      {"message plus and percent-encoded plus", "vornikapp://gcal?msg=a+b%2Bc",
       outcome(false, "a b+c")},
      {"message of 300 scalar values kept whole",
       "vornikapp://gcal?msg=" + repeat(kAeEncoded, 150) + repeat(kGrinEncoded, 150),
       outcome(false, repeat(kAe, 150) + repeat(kGrin, 150))},
      {"message of 301 scalar values cut to 300",
       "vornikapp://gcal?msg=" + repeat(kAeEncoded, 150) + repeat(kGrinEncoded, 150) + "x",
       outcome(false, repeat(kAe, 150) + repeat(kGrin, 150))},
      {"message cut after a four-byte scalar value",
       "vornikapp://gcal?msg=" + repeat("a", 299) + kGrinEncoded + kGrinEncoded,
       outcome(false, repeat("a", 299) + kGrin)},
      {"raw non-ASCII text", "vornikapp://gcal?ok=1&msg=" + kAe + kGrin,
       outcome(true, kAe + kGrin)},
      {"quotes and backslashes", "vornikapp://gcal?msg=%22a%27b%5Cc%5C%22",
       outcome(false, "\"a'b\\c\\\"")},
      {"line breaks", "vornikapp://gcal?msg=a%0Ab%0D%0Ac", outcome(false, "a\nb\r\nc")},
      {"line and paragraph separators", "vornikapp://gcal?msg=a%E2%80%A8b%E2%80%A9c",
       outcome(false,
               "a\xE2\x80\xA8"
               "b\xE2\x80\xA9"
               "c")},
      {"control characters", "vornikapp://gcal?msg=%00%01%08%09%0B%0C%1F%7F",
       outcome(false, std::string("\0\x01\b\t\v\f\x1F\x7F", 8))},
      {"script end tag", "vornikapp://gcal?msg=%3C/script%3E%3Cscript%3Ealert(1)",
       outcome(false, "</script><script>alert(1)")},
      {"invalid utf-8 replaced", "vornikapp://gcal?msg=%C3%28%FF",
       outcome(false, "\xEF\xBF\xBD(\xEF\xBF\xBD")},
      {"fragment does not carry the outcome", "vornikapp://gcal?msg=a#ok=1&msg=b",
       outcome(false, "a")},
      // Which URLs are return links.
      {"scheme in upper case", "VORNIKAPP://gcal?ok=1", outcome(true)},
      {"host in upper case", "vornikapp://GCAL?ok=1", std::nullopt},
      {"host in mixed case", "vornikapp://gCal?ok=1", std::nullopt},
      {"no host", "vornikapp:gcal?ok=1", std::nullopt},
      {"empty host", "vornikapp:///gcal?ok=1", std::nullopt},
      {"percent-encoded host", "vornikapp://%67cal?ok=1", std::nullopt},
      {"longer host", "vornikapp://gcal.example?ok=1", std::nullopt},
      {"host with trailing dot", "vornikapp://gcal.?ok=1", std::nullopt},
      {"path and fragment not looked at", "vornikapp://gcal/any/path?ok=1#x", outcome(true)},
      {"port and credentials not looked at", "vornikapp://user:pw@gcal:8080?ok=1", outcome(true)},
      {"another scheme", "https://gcal?ok=1", std::nullopt},
      {"similar scheme", "vornikapps://gcal?ok=1", std::nullopt},
      {"scheme only in the path", "https://app.vornik.io/vornikapp://gcal?ok=1", std::nullopt},
  };
}

TEST(DeepLink, EachLinkGivesItsOutcomeOrNothing) {
  for (const auto& c : link_cases()) {
    SCOPED_TRACE(c.name + ": " + c.url);
    // A new shell for each row keeps the recorded calls of one link from counting towards the
    // next.
    DeepLinkShell shell;
    shell.open({c.url});
    if (!c.expected) {
      // Checking the calls and not just the scripts also rules out that an ignored link brings the
      // window to the front.
      EXPECT_TRUE(shell.main.calls.empty());
      continue;
    }
    // The calls prove the order of the steps, with the script coming after the window has been
    // restored, shown and focused; the comparison after this one proves what was evaluated.
    EXPECT_EQ(shell.main.calls, kOneReturn);
    EXPECT_EQ(shell.main.scripts,
              std::vector<std::string>{shell.script_for(c.expected->ok, c.expected->message)});
  }
}

// The web link in the middle is valid but not a return link, so it is passed over without ending
// the request. The two outcomes are neither merged nor reordered: each return link gets its own
// four steps, eight calls in total.
TEST(DeepLink, TwoReturnLinksRunTheStepsTwiceInOrder) {
  DeepLinkShell shell;
  shell.open({"vornikapp://gcal?ok=1&msg=first", "https://example.com/",
              "vornikapp://gcal?ok=0&msg=second"});
  EXPECT_EQ(shell.main.calls, (std::vector<std::string>{"restore", "show", "focus", "evaluate",
                                                        "restore", "show", "focus", "evaluate"}));
  EXPECT_EQ(shell.main.scripts, (std::vector<std::string>{shell.script_for(true, "first"),
                                                          shell.script_for(false, "second")}));
}

// All texts have to parse before the first link is acted on. The first row shows it: its good link
// comes before the bad text, yet no call is recorded, which handling links one by one could not
// achieve. An empty string counts as a text that does not parse.
TEST(DeepLink, OneUnparsableTextDropsTheWholeRequest) {
  const std::vector<std::vector<std::string>> requests = {
      {"vornikapp://gcal?ok=1", "not a url"},
      {"not a url", "vornikapp://gcal?ok=1"},
      {"vornikapp://gcal?ok=1", ""},
      {"vornikapp://gcal?ok=1", "https://[::1/"},
      {"vornikapp://gcal?ok=1", "https://exa mple.com/"},
  };
  for (const auto& request : requests) {
    SCOPED_TRACE(request[0] + " | " + request[1]);
    DeepLinkShell shell;
    shell.open(request);
    EXPECT_TRUE(shell.main.calls.empty());
  }
}

TEST(DeepLink, EmptyRequestDoesNothing) {
  DeepLinkShell shell;
  // An empty list, unlike a list holding one empty string, has nothing in it that could fail to
  // parse.
  shell.open({});
  EXPECT_TRUE(shell.main.calls.empty());
}

// The handler needs the window named main and must not fall back to another one that happens to be
// open.
TEST(DeepLink, MissingMainWindowSkipsTheRest) {
  DeepLinkShell shell;
  shell.services.windows.clear();
  auto& other = shell.services.add_window("other");
  shell.open({"vornikapp://gcal?ok=1", "vornikapp://gcal?ok=0"});
  // The check reads the other window, since the one shell.main was bound to has been taken out of
  // the list.
  EXPECT_TRUE(other.calls.empty());
}

// A step that fails is still recorded as a call, so the full list of four is expected in each
// case. What matters to the page is the last step: the outcome has to arrive even if the window
// could not be restored, shown or focused.
TEST(DeepLink, FailingWindowStepsDoNotStopTheOthers) {
  struct Failing {
    const char* name;
    bool restore, show, focus;
  };
  // Each step fails alone first, which shows that the steps after it still run, and then all three
  // fail together.
  const Failing cases[] = {{"restore", true, false, false},
                           {"show", false, true, false},
                           {"focus", false, false, true},
                           {"all three", true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeepLinkShell shell;
    shell.main.fail_restore = c.restore;
    shell.main.fail_show = c.show;
    shell.main.fail_focus = c.focus;
    shell.open({"vornikapp://gcal?ok=1&msg=x"});
    EXPECT_EQ(shell.main.calls, kOneReturn);
    EXPECT_EQ(shell.main.scripts, (std::vector<std::string>{shell.script_for(true, "x")}));
  }
}

// Hosts other than the fixture's defaults show that the script takes them from the configuration,
// the primary one before the alternate.
TEST(DeepLink, ScriptNamesTheConfiguredServiceHosts) {
  DeepLinkShell shell(vornik::testing::deep_link_context("staging.example.test", "example.test"));
  shell.open({"vornikapp://gcal?ok=1"});
  // This has to stop the test on failure, because the next check indexes the first script.
  ASSERT_EQ(shell.main.scripts.size(), 1u);
  EXPECT_NE(shell.main.scripts[0].find("location.host==='staging.example.test'||"
                                       "location.host==='example.test'"),
            std::string::npos);
}

}  // namespace
