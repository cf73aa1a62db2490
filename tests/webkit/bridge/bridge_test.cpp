// The bridge, the access check and the policies in the real program window.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"

namespace vornik {
namespace {

using testing::evaluate_json;
using testing::ProgramWindow;
using testing::run_for;

// Settles a bridge call in the page and reports {"ok":..,"value":..}.
std::string settle(const std::string& call) {
  // The text is run as the body of an async function, which is why it may use await and return.
  // The call is pasted in as script, so quotes inside it must already be valid JavaScript.
  // Catching the rejection turns a refusal into an ordinary result that a test can compare.
  return "try { const value = await " + call +
         "; return {ok: true, value}; } catch (error) { return {ok: false, value: error}; }";
}

using nlohmann::json;

// The page's answer as JSON; a script that threw or timed out gives a discarded value.
json parsed(const std::optional<std::string>& reply) {
  // Parsing with exceptions switched off gives a discarded value for bad text as well, and that
  // equals none of the expected objects, so the test fails at its comparison instead of throwing.
  return reply ? json::parse(*reply, nullptr, false) : json(json::value_t::discarded);
}

json resolved_with(json value) {
  return {{"ok", true}, {"value", std::move(value)}};
}

json refused_with(const std::string& text) {
  // The whole text is compared, so a change of wording in the program's error messages breaks
  // these tests.
  return {{"ok", false}, {"value", text}};
}

class Bridge : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture object for each test, so each has a program window of its own
  // and counts of handed-out URLs do not carry over.
  ProgramWindow program;
};

TEST_F(Bridge, ServicePageCallIsAnsweredAndTheUrlHandedOut) {
  ASSERT_TRUE(program.load_html("<p>service</p>", program.primary_url("/home?x=1#y")));
  auto reply = evaluate_json(
      program.view(),
      settle("__SHELL_INTERNALS__.invoke('open_external', {url: 'https://other.test/a?b=c'})"));
  EXPECT_EQ(parsed(reply), resolved_with(nullptr));
  // The answer to the page and the handing out are observed separately, so the test waits for the
  // URL before it looks at the list.
  ASSERT_TRUE(program.wait_for_handed_out(1));
  EXPECT_THAT(program.handed_out(), ::testing::ElementsAre("https://other.test/a?b=c"));
}

TEST_F(Bridge, AlternateHostPageMayCallToo) {
  ASSERT_TRUE(program.load_html("<p>service</p>", program.alternate_url("/x")));
  auto reply = evaluate_json(
      program.view(), settle("__SHELL_INTERNALS__.invoke('open_external', {url: 'mailto:a@b.c'})"));
  EXPECT_EQ(parsed(reply), resolved_with(nullptr));
  EXPECT_TRUE(program.wait_for_handed_out(1));
}

// The parameter is an address with the word HOST in it, because the host is known only once the
// program's configuration exists.
class RefusedPages : public ::testing::TestWithParam<std::string> {
 protected:
  ProgramWindow program;
};

TEST_P(RefusedPages, CallsAreRefusedWithTheNameAsSent) {
  std::string host = program.context().config.primary_service_host();
  std::string url = GetParam();
  size_t at = url.find("HOST");
  // Replaces the four letters of HOST. A parameter without that word would make find return npos
  // and replace throw, so new rows must contain it.
  url.replace(at, 4, host);
  ASSERT_TRUE(program.load_html("<p>page</p>", url));
  auto location = evaluate_json(program.view(), "return location.href;");
  // Makes sure the document really has the odd port in its address; otherwise the refusals below
  // would say nothing about such a page.
  ASSERT_EQ(parsed(location), json(url));
  // One real command name and three near misses: other capitals, a plugin-style name and a
  // trailing space. The refusal must repeat the name exactly, with the space kept.
  for (std::string name :
       {"open_external", "Open_External", "plugin:opener|open_url", "save_download "}) {
    auto reply = evaluate_json(program.view(), settle("__SHELL_INTERNALS__.invoke('" + name +
                                                      "', {url: 'https://x.test/'})"));
    EXPECT_EQ(parsed(reply), refused_with("Command " + name + " not allowed by ACL")) << name;
  }
  // That nothing happens cannot be waited for, so a late hand-out gets 300 ms to show itself
  // before the list is checked.
  run_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(program.handed_out().empty());
}

// (A plain http page of the service host never shows in the window: it comes over https.)
INSTANTIATE_TEST_SUITE_P(NotAServicePage, RefusedPages,
                         ::testing::Values("https://HOST:1/", "https://HOST:8443/"));

TEST_F(Bridge, UnknownNamesFromAServicePageAreRefusedBeforeDispatch) {
  ASSERT_TRUE(program.load_html("<p>service</p>", program.primary_url()));
  // The page may call, so here the name alone is at fault. The arguments are empty too, yet the
  // expected error is about the name and not about a missing key, which shows that the name is
  // checked first.
  for (std::string name : {"Open_External", "save_download ", "url_opener_open", "", "x"}) {
    auto reply =
        evaluate_json(program.view(), settle("__SHELL_INTERNALS__.invoke('" + name + "', {})"));
    EXPECT_EQ(parsed(reply), refused_with("Command " + name + " not allowed by ACL")) << name;
  }
}

TEST_F(Bridge, MalformedCallsAreAllAnsweredOnce) {
  ASSERT_TRUE(program.load_html("<p>service</p>", program.primary_url()));
  struct Case {
    std::string call;
    json expected;
  };
  // Wrong types must be named as the page sent them, and large numbers written out in full: 2 **
  // 64 is one more than an unsigned 64-bit integer can hold and must still appear as
  // 18446744073709551616. The last two rows are well formed but hold no absolute URL; they resolve
  // with null, and the end of the test checks that nothing was handed out for them.
  const Case cases[] = {
      {"invoke('open_external')",
       refused_with("invalid args `url` for command `open_external`: command open_external "
                    "missing required key url")},
      {"invoke('open_external', [1, 2])",
       refused_with("invalid args `url` for command `open_external`: command open_external "
                    "missing required key url")},
      {"invoke('open_external', {url: 5})",
       refused_with("invalid args `url` for command `open_external`: invalid type: integer `5`, "
                    "expected a string")},
      {"invoke('open_external', {url: 1e21})",
       refused_with("invalid args `url` for command `open_external`: invalid type: integer "
                    "`1000000000000000000000`, expected a string")},
      {"invoke('open_external', {url: 2 ** 64})",
       refused_with("invalid args `url` for command `open_external`: invalid type: integer "
                    "`18446744073709551616`, expected a string")},
      {"invoke('open_external', {url: 0.5})",
       refused_with("invalid args `url` for command `open_external`: invalid type: floating "
                    "point `0.5`, expected a string")},
      {"invoke('open_external', {url: {deep: [[[[{}]]]]}})",
       refused_with("invalid args `url` for command `open_external`: invalid type: map, "
                    "expected a string")},
      {"invoke('open_external', new Uint8Array([1, 2, 3]))",
       refused_with("invalid args `url` for command `open_external`: command open_external "
                    "expected a value for key url but the IPC call used a bytes payload")},
      {"invoke('open_external', new ArrayBuffer(4))",
       refused_with("invalid args `url` for command `open_external`: command open_external "
                    "expected a value for key url but the IPC call used a bytes payload")},
      {"invoke('save_download', {data: ''})",
       refused_with("invalid args `name` for command `save_download`: command save_download "
                    "missing required key name")},
      {"invoke('open_external', {url: 'x'.repeat(8 * 1024 * 1024)})", resolved_with(nullptr)},
      {"invoke('open_external', {url: 'relative/path', extra: true})", resolved_with(nullptr)},
  };
  for (const Case& c : cases) {
    auto reply = evaluate_json(program.view(), settle("__SHELL_INTERNALS__." + c.call));
    EXPECT_EQ(parsed(reply), c.expected) << c.call;
  }
  // Arguments the page cannot even serialise are refused in the page, still exactly once.
  auto cyclic = evaluate_json(program.view(), R"(
      const a = {}; a.self = a;
      let settled = 0;
      await __SHELL_INTERNALS__.invoke('open_external', a).then(() => settled++, () => settled++);
      await new Promise(r => setTimeout(r, 200));
      return settled;)");
  // The result is compared as JSON text; a script that timed out gives an empty optional, which
  // does not equal "1".
  EXPECT_EQ(cyclic, "1");
  EXPECT_TRUE(program.handed_out().empty());
}

TEST_F(Bridge, ManyCallsAtOnceEachSettleOnce) {
  ASSERT_TRUE(program.load_html("<p>service</p>", program.primary_url()));
  // Odd numbers send a string and resolve, even ones send a number and are rejected: of 0 to 299
  // that makes 150 each. Both outcomes are handled inside the pushed promise, so Promise.all waits
  // for the whole batch instead of stopping at the first rejection.
  auto counts = evaluate_json(program.view(), R"(
      let resolved = 0, rejected = 0;
      const calls = [];
      for (let i = 0; i < 300; i++) {
        const args = i % 2 ? {url: 'ftp://nowhere/' + i} : {url: i};
        calls.push(__SHELL_INTERNALS__.invoke('open_external', args)
                     .then(() => resolved++, () => rejected++));
      }
      await Promise.all(calls);
      await new Promise(r => setTimeout(r, 200));
      return [resolved, rejected];)");
  EXPECT_EQ(counts, "[150,150]");
}

TEST_F(Bridge, CrossOriginFrameCannotReachTheNativeSide) {
  // A data: frame has an opaque origin: cross-origin to the service page, yet allowed in the
  // window. It gets no bridge, no relay, and cannot reach the top document to use its bridge.
  const std::string frame = R"(<script>
      const report = {bridge: typeof window.__SHELL_INTERNALS__,
                      handlers: typeof (window.webkit && window.webkit.messageHandlers)};
      try { parent.document.dispatchEvent(new CustomEvent('vornik-bridge-call',
              {detail: {id: 1, cmd: 'open_external', args: '{"url":"https://frame.test/"}'}}));
            report.reached = true; } catch (e) { report.reached = false; }
      parent.postMessage(JSON.stringify(report), '*');
    </script>)";
  // The frame's text must survive as a data: URL; escape what would end the attribute.
  std::string escaped;
  for (char c : frame) {
    if (c == '"') {
      escaped += "%22";
    } else if (c == '#') {
      escaped += "%23";
    } else if (c == '\n') {
      // URL parsing drops line breaks, which could run two words of the script together; a space
      // keeps them apart.
      escaped += ' ';
    } else {
      escaped += c;
    }
  }
  // The listener stands before the iframe in the document, so it is in place when the frame posts
  // its report.
  std::string html =
      "<script>window.reports = []; addEventListener('message', e => reports.push(e.data));"
      "</script><iframe src=\"data:text/html," +
      escaped + "\"></iframe>";
  ASSERT_TRUE(program.load_html(html, program.primary_url()));
  // Looks every 50 ms, at most 100 times, so a frame that stays silent ends the wait after about
  // five seconds with an empty list.
  auto reports = evaluate_json(program.view(), R"(
      for (let i = 0; i < 100 && reports.length == 0; i++) await new Promise(r => setTimeout(r, 50));
      return reports;)");
  ASSERT_TRUE(reports);
  // The frame posts its report as JSON text, so it arrives as a string inside the array, with its
  // quotes escaped. The exact match also demands that there is one report and no more.
  EXPECT_EQ(*reports,
            R"(["{\"bridge\":\"undefined\",\"handlers\":\"undefined\",\"reached\":false}"])");
  run_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(program.handed_out().empty());
}

TEST_F(Bridge, CallsAreJudgedByTheDocumentThatMadeThem) {
  // A refused document fires calls and at once navigates to a page that could make them: the
  // calls still belong to the refused document.
  std::string host = program.context().config.primary_service_host();
  ASSERT_TRUE(program.load_html("<p>another port</p>", "https://" + host + ":8443/"));
  // The reply is ignored, as the navigation may take the document away before the script has
  // answered. The empty catch keeps the expected refusals from becoming unhandled rejections.
  evaluate_json(program.view(),
                "for (let i = 0; i < 50; i++) __SHELL_INTERNALS__.invoke('open_external', "
                "{url: 'https://late.test/' + i}).catch(() => {});"
                "location.href = 'https://" +
                    host + "/next'; return 0;");
  run_for(std::chrono::milliseconds(1500));
  // Looks for the calls' own host alone, so the test does not depend on what becomes of the
  // navigation to /next.
  for (const auto& url : program.handed_out()) {
    EXPECT_EQ(url.find("https://late.test/"), std::string::npos) << url;
  }
}

TEST_F(Bridge, NavigationToAnotherHostIsRefusedAndHandedOut) {
  ASSERT_TRUE(program.load_html("<p>service</p>", program.primary_url("/start")));
  evaluate_json(program.view(), "location.href = 'https://elsewhere.test/page?q=1'; return 0;");
  ASSERT_TRUE(program.wait_for_handed_out(1));
  EXPECT_EQ(program.handed_out()[0], "https://elsewhere.test/page?q=1");
  run_for(std::chrono::milliseconds(300));
  // The page must still be at /start: the address was handed out in place of the navigation, not
  // in addition to it.
  EXPECT_EQ(parsed(evaluate_json(program.view(), "return location.href;")),
            json(program.primary_url("/start")));
}

TEST_F(Bridge, FrameOfAnotherHostThatLoadsByItselfIsCancelledAndNotHandedOut) {
  ASSERT_TRUE(program.load_html("<iframe src=\"https://frames.test/embed\"></iframe>",
                                program.primary_url()));
  run_for(std::chrono::milliseconds(1000));
  EXPECT_TRUE(program.handed_out().empty());
  // The parent can read this address because the frame still holds its initial blank document; had
  // the other host's page loaded, reading it would throw and the comparison would fail.
  EXPECT_EQ(evaluate_json(program.view(), "return frames[0].location.href;"), "\"about:blank\"");
}

TEST_F(Bridge, WindowOpenForTheServiceHostOpensNoWindowAndIsHandedOut) {
  ASSERT_TRUE(program.load_html("<p>service</p>", program.primary_url()));
  auto result = evaluate_json(
      program.view(), "return window.open('" + program.primary_url("/popup") + "') === null;");
  EXPECT_EQ(result, "true");
  ASSERT_TRUE(program.wait_for_handed_out(1));
  EXPECT_EQ(program.handed_out()[0], program.primary_url("/popup"));
  // GTK lists the toplevel windows of the whole process, so a count of one means that no popup was
  // made beside the program's window.
  EXPECT_EQ(g_list_model_get_n_items(gtk_window_get_toplevels()), 1u);
}

// Unlike window.open for the same host, which is handed out, a clicked link with a blank target
// must leave no trace: no URL handed out, no change of address and no second window.
TEST_F(Bridge, SameHostBlankTargetLinkDoesNothing) {
  ASSERT_TRUE(program.load_html("<a id=l target=_blank href=\"/other\">same host</a>",
                                program.primary_url("/here")));
  evaluate_json(program.view(), "document.getElementById('l').click(); return 0;");
  run_for(std::chrono::milliseconds(800));
  EXPECT_TRUE(program.handed_out().empty());
  EXPECT_EQ(parsed(evaluate_json(program.view(), "return location.href;")),
            json(program.primary_url("/here")));
  EXPECT_EQ(g_list_model_get_n_items(gtk_window_get_toplevels()), 1u);
}

}  // namespace
}  // namespace vornik
