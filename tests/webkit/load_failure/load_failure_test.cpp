// A service page that cannot be reached, in the real program window: the start URL's name does
// not resolve here. The program's own notice page shows instead of the engine's text, readable,
// without the bridge, and tries again: after its pauses, at once when the network comes back,
// and when the user asks. The process's network monitor is the test's own (see CMakeLists.txt).

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "notice_shown.hpp"
#include "page/notice_texts.hpp"
#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"

namespace vornik {
namespace {

using namespace std::chrono_literals;
using testing::evaluate_json;
using testing::json_quoted;
using testing::ProgramWindow;
using testing::run_for;
using testing::run_until;

class LoadFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    // Checked by type name, because set_network() writes a property that belongs to this test
    // monitor.
    ASSERT_STREQ(G_OBJECT_TYPE_NAME(g_network_monitor_get_default()), "VornikTestNetworkMonitor")
        << "the test's network monitor was not loaded";
    // The window's own handler answers each failure and stops the signal there; a hook sees
    // every one before any handler does.
    guint signal = g_signal_lookup("load-failed", WEBKIT_TYPE_WEB_VIEW);
    // The hook belongs to the signal, not to one web view, and runs even for emissions a handler
    // stops. Its id is kept so that TearDown() can take it off again.
    hook_ = g_signal_add_emission_hook(
        signal, 0,
        +[](GSignalInvocationHint*, guint, const GValue* values, gpointer data) -> gboolean {
          // The values hold the web view first, then the signal's own arguments: the load event,
          // the failing URI and the error. Index 2 is therefore the URI.
          const char* uri = g_value_get_string(&values[2]);
          // A null URI is written down as an empty string, since a std::string can't be built from
          // null; the failure still counts in the total.
          static_cast<std::vector<std::string>*>(data)->push_back(uri != nullptr ? uri : "");
          // TRUE keeps the hook installed; FALSE would remove it after the first failure.
          return TRUE;
        },
        &attempts, nullptr);
    // Tests start from a complete notice, so they can query its elements straight away.
    ASSERT_TRUE(wait_for_notice()) << "no notice page after the start URL failed";
  }

  // Must run before the members go: attempts is destroyed before program, and a hook still
  // installed could then write into a dead vector if the window reported another failure.
  void TearDown() override {
    g_signal_remove_emission_hook(g_signal_lookup("load-failed", WEBKIT_TYPE_WEB_VIEW), hook_);
  }

  bool showing_notice() { return testing::showing_notice(program.view()); }

  bool wait_for_notice(std::chrono::milliseconds timeout = 20s) {
    return run_until([&] { return showing_notice(); }, timeout);
  }

  // Seconds until the next attempt, as the notice shown now counts them.
  int notice_seconds() {
    // A dataset value is a string, so the JSON comes with quotes: "8" is three characters, and
    // cutting the first and last leaves 8. An empty value is just the two quotes and gives -1, as
    // does a script without a result; -1 stays below any pause a test waits for.
    auto seconds = evaluate_json(program.view(),
                                 "return document.getElementById('countdown').dataset.seconds;");
    return seconds && seconds->size() > 2 ? std::stoi(seconds->substr(1, seconds->size() - 2)) : -1;
  }

  // Waits for a notice whose next attempt is at least this far off.
  bool wait_for_notice_with_time(int seconds) {
    // Pauses grow from 2 s to 4 s to 8 s, so waiting for 8 means sitting through the earlier
    // attempts. The gain is a long quiet stretch in which a new attempt can't be the timer's.
    return run_until([&] { return showing_notice() && notice_seconds() >= seconds; }, 30s);
  }

  // Compares whole strings, so the same page with another query or fragment counts as a different
  // URL.
  std::size_t attempts_of(const std::string& url) {
    std::size_t count = 0;
    for (const auto& started : attempts) {
      count += started == url ? 1 : 0;
    }
    return count;
  }

  // The default monitor is one object for the whole process, so the value set here stays for later
  // tests in it until it is set again.
  void set_network(bool available) {
    g_object_set(g_network_monitor_get_default(), "test-available", available ? TRUE : FALSE,
                 nullptr);
  }

  ProgramWindow program;
  // Every failed load, by its URL.
  std::vector<std::string> attempts;
  gulong hook_ = 0;
};

// A history length of 1 shows that the notice took the failed start page's place, and the
// countdown text must name the first pause, 2 s.
TEST_F(LoadFailure, UnresolvableStartUrlShowsTheProgramsOwnPage) {
  auto page = evaluate_json(program.view(),
                            "const text = id => document.getElementById(id).textContent;"
                            "const retry = document.getElementById('retry');"
                            "return [document.body.dataset.cause, text('heading'), text('reason'),"
                            "        retry.textContent, retry.href, history.length];");
  EXPECT_EQ(page, "[\"no-connection\"," + json_quoted(notice_texts::kUnreachableHeading) + "," +
                      json_quoted(notice_texts::kNoConnection) +
                      ",\"Try again\",\"vornik-notice://notice/retry\",1]");
  // The engine's own words, small, for support.
  auto detail = evaluate_json(program.view(),
                              "const d = document.getElementById('detail');"
                              "return [d.textContent.includes('resolving'),"
                              "        parseFloat(getComputedStyle(d).fontSize) <"
                              "        parseFloat(getComputedStyle(document.body).fontSize)];");
  EXPECT_EQ(detail, "[true,true]");
  EXPECT_EQ(
      evaluate_json(program.view(), "return document.getElementById('countdown').textContent;"),
      json_quoted(std::string(notice_texts::kTryingAgainBefore) + "2" +
                  std::string(notice_texts::kTryingAgainAfter)));
}

// A ratio of 4.5 is the WCAG AA minimum for text of normal size. The expected background 37,38,40
// has a luminance of about 0.019, so a text on it needs about 0.26 to pass. The button's label is
// measured against the button's own colour instead of the body's.
TEST_F(LoadFailure, TextIsReadableOnTheWindowsBackground) {
  // WCAG 2 contrast of each text against what lies behind it.
  auto contrasts = evaluate_json(program.view(), R"js(
    const rgb = text => text.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number);
    const lum = ([r, g, b]) => {
      const c = v => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
      return 0.2126 * c(r) + 0.7152 * c(g) + 0.0722 * c(b);
    };
    const ratio = (a, b) => {
      const [hi, lo] = [lum(a), lum(b)].sort((x, y) => y - x);
      return (hi + 0.05) / (lo + 0.05);
    };
    const body = rgb(getComputedStyle(document.body).backgroundColor);
    const out = { background: body.join(',') };
    for (const id of ['heading', 'reason', 'countdown', 'detail']) {
      out[id] = ratio(rgb(getComputedStyle(document.getElementById(id)).color), body) >= 4.5;
    }
    const button = getComputedStyle(document.getElementById('retry'));
    out.retry = ratio(rgb(button.color), rgb(button.backgroundColor)) >= 4.5;
    return out;
  )js");
  // The result is compared as text, so the keys must come in the order in which the script adds
  // them.
  EXPECT_EQ(contrasts,
            "{\"background\":\"37,38,40\",\"heading\":true,\"reason\":true,\"countdown\":true,"
            "\"detail\":true,\"retry\":true}");
}

TEST_F(LoadFailure, NoticeHasNoBridgeAndAForgedCallGoesNowhere) {
  // typeof gives "undefined" for a name that was never declared, where reading the name itself
  // would throw and end the script.
  EXPECT_EQ(evaluate_json(program.view(),
                          "return [typeof __SHELL_INTERNALS__, typeof window.__vornikDesktop,"
                          "        typeof (window.webkit && window.webkit.messageHandlers &&"
                          "                window.webkit.messageHandlers.vornikBridge)];"),
            "[\"undefined\",\"undefined\",\"undefined\"]");
  // What the page side of the bridge would send to the relay, and the relay's own road.
  auto forged = evaluate_json(program.view(), R"js(
    let replied = false;
    document.addEventListener('vornik-bridge-reply', () => { replied = true; });
    document.dispatchEvent(new CustomEvent('vornik-bridge-call', { detail: {
      id: 1, cmd: 'open_external', args: '{"url":"https://forged.test/"}', bytes: null, parts: 0 } }));
    let ipc;
    try {
      const response = await fetch('vornik-ipc://bridge/call', { method: 'POST',
        body: '{"transfer":"x","seq":0,"last":true}\n{"cmd":"open_external","href":"https://app.vornik.io/","args":"{\\"url\\":\\"https://forged.test/\\"}","parts":[],"bytes":false}\n' });
      ipc = response.ok ? 'answered' : 'refused';
    } catch (error) {
      ipc = 'refused';
    }
    await new Promise(resolve => setTimeout(resolve, 1000));
    return [replied, ipc];
  )js");
  // False means no reply event came within the script's one second of waiting. A fetch that throws
  // and one that returns an error status both count as refused.
  EXPECT_EQ(forged, "[false,\"refused\"]");
  // A hand-over could still arrive after the script has returned, so the loop runs a little longer
  // before the list is checked.
  run_for(500ms);
  EXPECT_TRUE(program.handed_out().empty());
}

TEST_F(LoadFailure, TriesAgainByItselfAfterGrowingPauses) {
  std::string start = program.primary_url();
  std::size_t before = attempts_of(start);
  // The limit is the 2 s pause plus 2 s of slack; the next attempt gets 6 s for its 4 s pause in
  // the same way.
  ASSERT_TRUE(run_until([&] { return attempts_of(start) > before; }, 4s))
      << "no attempt within the first pause of 2 s";
  // The notice announcing 4 s must be caught while it stands, before the next attempt replaces it,
  // so this wait is kept short.
  EXPECT_TRUE(run_until([&] { return showing_notice() && notice_seconds() == 4; }, 2s));
  // Still measured from the first reading: one more than before was the first retry, so this waits
  // for the second.
  ASSERT_TRUE(run_until([&] { return attempts_of(start) > before + 1; }, 6s));
  EXPECT_TRUE(run_until([&] { return showing_notice() && notice_seconds() == 8; }, 2s));
  // Each notice stands in the place of the last: nothing piles up in the history.
  EXPECT_EQ(evaluate_json(program.view(), "return history.length;"), "1");
}

TEST_F(LoadFailure, NetworkComingBackTriesAgainAtOnce) {
  // With 8 s on the countdown, an attempt within the 2 s allowed below comes from the network's
  // return and not from the timer.
  ASSERT_TRUE(wait_for_notice_with_time(8));
  std::string start = program.primary_url();
  std::size_t before = attempts_of(start);
  run_for(300ms);
  set_network(true);
  EXPECT_TRUE(run_until([&] { return attempts_of(start) > before; }, 2s))
      << "the network came back and nothing was tried";
  // Going away again tries nothing.
  ASSERT_TRUE(wait_for_notice());
  // Read again only once the new notice stands, so the attempt just made isn't taken for one
  // caused by the network going away.
  before = attempts_of(start);
  set_network(false);
  // Shorter than the first pause of 2 s, to keep a timed attempt out of the count.
  run_for(1500ms);
  EXPECT_EQ(attempts_of(start), before);
}

TEST_F(LoadFailure, TryAgainLoadsThePageThatFailedNotTheStartUrl) {
  // Path, query and fragment are all present, so losing any of them on the way through the
  // notice's own address would show.
  std::string deep = program.primary_url("/plans/7?week=2#today");
  webkit_web_view_load_uri(program.view(), deep.c_str());
  ASSERT_TRUE(run_until([&] { return attempts_of(deep) == 1; }));
  ASSERT_TRUE(wait_for_notice());
  // Ages behind the countdown, so that what follows is the button and not the timer.
  ASSERT_TRUE(wait_for_notice_with_time(8));
  std::size_t before = attempts_of(deep);
  std::size_t start_before = attempts_of(program.primary_url());
  // Only checks that the script gave a result; whether the click did anything is seen from the
  // failures that follow.
  ASSERT_TRUE(evaluate_json(program.view(), "document.getElementById('retry').click(); return 1;"));
  EXPECT_TRUE(run_until([&] { return attempts_of(deep) > before; }, 2s));
  // The start URL failed earlier too, so its count must stand still to show that the button went
  // to the deep page.
  EXPECT_EQ(attempts_of(program.primary_url()), start_before);
  ASSERT_TRUE(wait_for_notice());
  // URLSearchParams undoes the percent-encoding, so the value can be compared with the plain URL,
  // its own ? and # included.
  auto shown =
      evaluate_json(program.view(), "return new URLSearchParams(location.search).get('url');");
  EXPECT_EQ(shown, json_quoted(deep));
}

TEST_F(LoadFailure, ReloadFromTheMenuTriesAgain) {
  ASSERT_TRUE(wait_for_notice_with_time(8));
  std::string start = program.primary_url();
  std::size_t before = attempts_of(start);
  GApplication* application = g_application_get_default();
  ASSERT_NE(application, nullptr);
  // Activates the action by name, without the menu or a key press, so only what the action does is
  // tested.
  g_action_group_activate_action(G_ACTION_GROUP(application), "reload", nullptr);
  EXPECT_TRUE(run_until([&] { return attempts_of(start) > before; }, 2s));
  ASSERT_TRUE(wait_for_notice());
  // A fresh reading, so that the second action has to bring a failure of its own.
  before = attempts_of(start);
  g_action_group_activate_action(G_ACTION_GROUP(application), "reload-bypass-cache", nullptr);
  EXPECT_TRUE(run_until([&] { return attempts_of(start) > before; }, 2s));
}

TEST_F(LoadFailure, BackFromTheNoticeGoesToThePageBefore) {
  // A page that comes back without any network when Back goes to it.
  const std::string before = "data:text/html,<title>before</title><p>before</p>";
  webkit_web_view_load_uri(program.view(), before.c_str());
  ASSERT_TRUE(run_until([&] {
    const char* uri = webkit_web_view_get_uri(program.view());
    // The view reports the new address while the page is still loading, so the address alone
    // doesn't show that the page has arrived.
    return uri != nullptr && uri == before && !webkit_web_view_is_loading(program.view());
  }));
  std::string next = program.primary_url("/next");
  webkit_web_view_load_uri(program.view(), next.c_str());
  ASSERT_TRUE(run_until([&] { return attempts_of(next) >= 1; }));
  ASSERT_TRUE(wait_for_notice());
  // Taken with the first notice for this URL in place, as the figure that later attempts must
  // leave unchanged.
  auto length = evaluate_json(program.view(), "return history.length;");
  // Two attempts later the history still holds the page before and one place for the failed.
  ASSERT_TRUE(run_until([&] { return attempts_of(next) >= 3; }, 10s));
  ASSERT_TRUE(wait_for_notice());
  EXPECT_EQ(evaluate_json(program.view(), "return history.length;"), length);
  WebKitBackForwardList* history = webkit_web_view_get_back_forward_list(program.view());
  WebKitBackForwardListItem* back = webkit_back_forward_list_get_back_item(history);
  // Without an entry before the notice the item is null, and the lines below would have nothing to
  // read.
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::string(webkit_back_forward_list_item_get_uri(back)), before);
  webkit_web_view_go_back(program.view());
  ASSERT_TRUE(run_until([&] {
    const char* uri = webkit_web_view_get_uri(program.view());
    return uri != nullptr && uri == before && !webkit_web_view_is_loading(program.view());
  }));
  // The page's scripts are back, and nothing tries on behind it.
  EXPECT_EQ(evaluate_json(program.view(), "return [document.title, typeof __SHELL_INTERNALS__];"),
            "[\"before\",\"object\"]");
  // Counts failures of every URL, not just the one left behind, so a retry of the start page would
  // show as well.
  std::size_t settled = attempts.size();
  run_for(5s);
  EXPECT_EQ(attempts.size(), settled);
}

TEST_F(LoadFailure, ReloadOfAPageThatNoLongerLoadsPutsTheNoticeInItsPlace) {
  std::string here = program.primary_url("/here");
  // The page's content is handed over directly under this address, where no server answers. It
  // displays at first, and the reload is what makes the engine really fetch it and fail.
  ASSERT_TRUE(program.load_html("<title>here</title>", here));
  auto length = evaluate_json(program.view(), "return history.length;");
  g_action_group_activate_action(G_ACTION_GROUP(g_application_get_default()), "reload", nullptr);
  ASSERT_TRUE(run_until([&] { return attempts_of(here) >= 1; }));
  ASSERT_TRUE(wait_for_notice());
  EXPECT_EQ(
      evaluate_json(program.view(), "return new URLSearchParams(location.search).get('url');"),
      json_quoted(here));
  // The length was read while the page itself was showing, so an equal length means the notice
  // replaced its entry.
  EXPECT_EQ(evaluate_json(program.view(), "return history.length;"), length)
      << "the notice came as an entry of its own after the page";
}

}  // namespace
}  // namespace vornik
