// A web process that dies under the window: the page comes back once, and a page that keeps
// bringing the engine down ends on a page the user can retry from, not in a reload loop. When a
// death counts as a first one again is the recovery's own clock's, tested without a display.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/process_memory.hpp"
#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"

namespace vornik {
namespace {

using testing::evaluate_json;
using testing::ProgramWindow;
using testing::run_for;
using testing::run_until;

// A page loaded from its URL (a data: URL: the window may show one, and it needs no network).
// Each document made from it draws a number of its own, so a reload shows as a new one.
constexpr const char* kPageUrl =
    "data:text/html,<!DOCTYPE html><title>crash me</title><p id=marker>still here</p>"
    "<script>window.documentId = crypto.getRandomValues(new Uint32Array(2)).join('-');</script>";

// A text as the page's JSON.stringify writes it (the texts here need no escaping).
std::string json_text(const std::string& text) {
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

struct Terminations {
  int count = 0;
  WebKitWebProcessTerminationReason last{};
};

class CrashRecovery : public ::testing::Test {
 protected:
  void SetUp() override {
    g_signal_connect(
        program.view(), "web-process-terminated",
        G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
          auto* seen = static_cast<Terminations*>(data);
          ++seen->count;
          seen->last = reason;
        }),
        &terminations);
    g_signal_connect(program.view(), "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                       if (event == WEBKIT_LOAD_FINISHED) {
                         ++*static_cast<int*>(data);
                       }
                     }),
                     &loads_finished);
  }

  void TearDown() override { g_signal_handlers_disconnect_by_data(program.view(), &terminations); }

  void load_page() {
    webkit_web_view_load_uri(program.view(), kPageUrl);
    ASSERT_TRUE(testing::wait_for_load(program.view()));
    ASSERT_EQ(evaluate_json(program.view(), "return location.protocol;"), "\"data:\"");
  }

  // SIGKILLs every web process of this test and waits until the view has heard of it.
  void kill_web_process() {
    int before = terminations.count;
    std::vector<pid_t> victims = testing::web_processes();
    ASSERT_FALSE(victims.empty()) << "no web process found below the test process";
    for (pid_t pid : victims) {
      kill(pid, SIGKILL);
    }
    ASSERT_TRUE(run_until([&] { return terminations.count > before; }));
    EXPECT_EQ(terminations.last, WEBKIT_WEB_PROCESS_CRASHED);
  }

  std::optional<std::string> document_id() {
    return evaluate_json(program.view(), "return window.documentId;", std::chrono::seconds(5));
  }

  // Waits until the view shows a finished document that answers scripts.
  bool wait_settled(int loads_before) {
    return run_until([&] {
      return loads_finished > loads_before && !webkit_web_view_is_loading(program.view());
    });
  }

  // Kills the web process and waits until the window shows something again.
  void crash_and_settle(const char* what) {
    int loads = loads_finished;
    kill_web_process();
    ASSERT_TRUE(wait_settled(loads)) << "nothing was shown after " << what;
  }

  // The page, then two deaths in a row: the second one ends on the notice page.
  void crash_twice() {
    load_page();
    crash_and_settle("the first crash");
    crash_and_settle("the second crash");
  }

  ProgramWindow program;
  Terminations terminations;
  int loads_finished = 0;
};

TEST_F(CrashRecovery, KilledWebProcessShowsThePageAgain) {
  load_page();
  auto first = document_id();
  ASSERT_TRUE(first);
  ASSERT_NO_FATAL_FAILURE(crash_and_settle("the crash"));
  auto again = document_id();
  ASSERT_TRUE(again) << "the reloaded page does not answer";
  EXPECT_NE(*again, *first) << "the same document: nothing was reloaded";
  EXPECT_NE(*again, "undefined");
  EXPECT_EQ(evaluate_json(program.view(), "return document.getElementById('marker').textContent;"),
            "\"still here\"");
  EXPECT_EQ(evaluate_json(program.view(), "return location.href;"), json_text(kPageUrl));
  // The page script and the bridge are back in the new document too.
  EXPECT_EQ(
      evaluate_json(program.view(), "return [window.__vornikDesktop, typeof __SHELL_INTERNALS__];"),
      "[true,\"object\"]");
}

TEST_F(CrashRecovery, SecondCrashStraightAfterShowsTheRetryPageAndStops) {
  ASSERT_NO_FATAL_FAILURE(crash_twice());
  // The program's own page, at an address of its own: no bridge, no page script.
  auto page =
      evaluate_json(program.view(),
                    "const a = document.querySelector('a');"
                    "return [location.protocol, document.getElementById('heading').textContent,"
                    "        a && a.textContent, new URLSearchParams(location.search).get('url'),"
                    "        window.documentId === undefined, typeof __SHELL_INTERNALS__,"
                    "        typeof window.__vornikDesktop];");
  EXPECT_EQ(page, "[\"vornik-notice:\",\"This page stopped working\",\"Try again\"," +
                      json_text(kPageUrl) + ",true,\"undefined\",\"undefined\"]");
  EXPECT_EQ(
      evaluate_json(program.view(), "return document.getElementById('countdown').textContent;"),
      "\"\"")
      << "a crashed page is never tried again by itself";

  // No loop: nothing reloads on its own afterwards.
  int settled_loads = loads_finished;
  run_for(std::chrono::seconds(3));
  EXPECT_EQ(loads_finished, settled_loads);
  EXPECT_EQ(terminations.count, 2);
  EXPECT_FALSE(webkit_web_view_is_loading(program.view()));

  // A third crash while the retry page shows: the retry page again, still no loop.
  ASSERT_NO_FATAL_FAILURE(crash_and_settle("a crash of the retry page"));
  EXPECT_EQ(evaluate_json(program.view(), "return document.querySelector('a').textContent;"),
            "\"Try again\"");
  settled_loads = loads_finished;
  run_for(std::chrono::seconds(2));
  EXPECT_EQ(loads_finished, settled_loads);

  // Its Try again shows the page that crashed.
  int loads = loads_finished;
  ASSERT_TRUE(evaluate_json(program.view(), "document.querySelector('a').click(); return true;"));
  ASSERT_TRUE(wait_settled(loads));
  EXPECT_EQ(evaluate_json(program.view(), "return location.href;"), json_text(kPageUrl));
  auto id = document_id();
  ASSERT_TRUE(id);
  EXPECT_NE(*id, "undefined");
}

TEST_F(CrashRecovery, WindowStaysUsableAfterRecovery) {
  load_page();
  ASSERT_NO_FATAL_FAILURE(crash_and_settle("the crash"));
  // A later navigation and a bridge call both work in the new web process.
  ASSERT_TRUE(program.load_html("<p>next</p>", program.primary_url("/next")));
  EXPECT_EQ(evaluate_json(program.view(),
                          "return await __SHELL_INTERNALS__.invoke('open_external',"
                          " {url: 'https://after.test/crash'});"),
            "null");
  ASSERT_TRUE(program.wait_for_handed_out(1));
  EXPECT_EQ(program.handed_out().back(), "https://after.test/crash");
  EXPECT_EQ(g_list_model_get_n_items(gtk_window_get_toplevels()), 1u);
}

}  // namespace
}  // namespace vornik
