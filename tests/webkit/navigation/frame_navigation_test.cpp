// Where the real program window goes, and what it hands out, for navigations of its frames,
// of the program's own schemes and of addresses the program cannot read.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"
#include "webkit/page_script/real_click.hpp"

namespace vornik {
namespace {

using testing::evaluate_json;
using testing::ProgramWindow;
using testing::real_click;
using testing::run_for;

// A data: frame of this HTML; what would end the attribute or the address is escaped.
std::string data_frame(const std::string& html, const std::string& attributes = "") {
  // One pass over the characters, so an escape that was just written is not escaped again: <a
  // href="x"> becomes <a href=%22x%22>.
  std::string escaped;
  for (char c : html) {
    if (c == '"') {
      escaped += "%22";
    } else if (c == '#') {
      // A bare '#' would start the address's fragment and cut the document off there.
      escaped += "%23";
    } else if (c == '%') {
      // Without this, a percent sign in the HTML would be decoded with the rest: "%41" would reach
      // the frame as "A", while "%2541" arrives as "%41".
      escaped += "%25";
    } else if (c == '\n') {
      // URL parsing drops line breaks, which would join the words on either side; a space keeps
      // them apart.
      escaped += ' ';
    } else {
      escaped += c;
    }
  }
  // The attributes go in as they are, so their values need quotes of their own, as in
  // sandbox='allow-scripts'.
  return "<iframe " + attributes + " src=\"data:text/html," + escaped + "\"></iframe>";
}

// Gives the JSON form in which evaluate_json returns a string. Nothing inside is escaped, so it
// suits only text without quotes or backslashes, such as the addresses here.
std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// GoogleTest builds the fixture anew for each test, so each one starts with its own window and an
// empty record of what was handed out.
class FrameNavigation : public ::testing::Test {
 protected:
  // Loads the page on the primary host and lets whatever it starts by itself run its course.
  void load_and_settle(const std::string& html) {
    // A failed assertion returns from this helper only: the wait is skipped and the test is marked
    // failed, but its body goes on.
    ASSERT_TRUE(program.load_html(html, program.primary_url("/page")));
    // Many of these tests expect that nothing happens, which gives no event to wait for. The fixed
    // time must outlast the timers in the pages, the longest of which is 300 ms.
    run_for(std::chrono::milliseconds(1500));
  }

  // The result is JSON text with its quotes, to be compared with quoted(). A failed evaluation
  // gives an empty string, which can never equal a quoted address.
  std::string top_location() {
    return evaluate_json(program.view(), "return location.href;").value_or("");
  }

  ProgramWindow program;
};

// The script tries six times, 50 ms apart: n = 0, 2 and 4 go to https addresses, n = 1, 3 and 5 to
// the mailto address. Both kinds are tried because one leaves the frame for a web page and the
// other for another program.
TEST_F(FrameNavigation, DataFrameThatNavigatesByItselfHandsNothingOut) {
  load_and_settle(
      data_frame("<script>let n = 0; const go = () => { location.href = n % 2 ? "
                 "'mailto:a@example.com?attach=/etc/passwd' : 'https://evil.test/' + n; "
                 "if (++n < 6) setTimeout(go, 50); }; go();</script>"));
  EXPECT_TRUE(program.handed_out().empty());
  EXPECT_EQ(top_location(), quoted(program.primary_url("/page")));
}

// Three windows aim at another host and one at the service's own, so neither kind of address may
// be handed out or open a window without a click.
TEST_F(FrameNavigation, DataFrameThatOpensWindowsHandsNothingOut) {
  load_and_settle(
      data_frame("<script>for (let i = 0; i < 3; i++) window.open('https://evil.test/popup' + i);"
                 "window.open('" +
                 program.primary_url("/popup") + "');</script>"));
  EXPECT_TRUE(program.handed_out().empty());
  // GTK lists the toplevel windows of the whole process, so a count of one leaves room for the
  // program's window alone.
  EXPECT_EQ(g_list_model_get_n_items(gtk_window_get_toplevels()), 1u);
}

// The frame fills the view and the link fills the frame, so the click meets the link wherever it
// lands. The link has no target, which makes the frame itself the place it navigates.
TEST_F(FrameNavigation, ClickInsideAFrameOfAnotherOriginGoesOnInItsFrame) {
  load_and_settle(
      "<style>body{margin:0} iframe{border:0;width:100vw;height:100vh;display:block}</style>" +
      data_frame("<style>body{margin:0}a{display:block;width:100vw;height:100vh}</style>"
                 "<a href='https://clicked.test/here'>out</a>"));
  ASSERT_TRUE(real_click(program));
  run_for(std::chrono::milliseconds(1500));
  // The message is evaluated only when the expectation fails, so the first element is read only
  // from a list that has one.
  EXPECT_TRUE(program.handed_out().empty()) << program.handed_out()[0];
  EXPECT_EQ(top_location(), quoted(program.primary_url("/page")));
}

TEST_F(FrameNavigation, ClickOnATopLinkInsideAFrameOfAnotherOriginIsHandedOut) {
  // The address answers nothing here: the load fails as the window's, and is handed out then.
  load_and_settle(
      "<style>body{margin:0} iframe{border:0;width:100vw;height:100vh;display:block}</style>" +
      data_frame("<style>body{margin:0}a{display:block;width:100vw;height:100vh}</style>"
                 "<a target='_top' href='https://clicked.test/here'>out</a>"));
  ASSERT_TRUE(real_click(program));
  ASSERT_TRUE(program.wait_for_handed_out(1));
  EXPECT_EQ(program.handed_out()[0], "https://clicked.test/here");
  // Gives a late change of the window's address time to show before it is compared.
  run_for(std::chrono::milliseconds(500));
  EXPECT_EQ(top_location(), quoted(program.primary_url("/page")));
}

// The sandbox value lets the script run and grants it top navigation without a click, so the
// sandbox alone does not account for the window staying where it is.
TEST_F(FrameNavigation, TopNavigationOfAFrameOfAnotherOriginWithoutAClickHandsNothingOut) {
  load_and_settle(
      data_frame("<script>setTimeout(() => { top.location.href = "
                 "'https://moved.test/'; }, 100);</script>",
                 "sandbox='allow-scripts allow-top-navigation'"));
  run_for(std::chrono::milliseconds(1000));
  EXPECT_TRUE(program.handed_out().empty()) << program.handed_out()[0];
  EXPECT_EQ(top_location(), quoted(program.primary_url("/page")));
}

TEST_F(FrameNavigation, TopDocumentStillHandsOutByItselfBesideAForeignFrame) {
  // The service's own redirect to a calendar provider, with no click, while a data: frame is
  // on the page.
  load_and_settle(data_frame("<p>widget</p>") +
                  "<script>setTimeout(() => { location.href = "
                  "'https://calendar.test/auth?state=1'; }, 300);</script>");
  // Counterpart of the tests above: what counts is which document navigates, not whether a foreign
  // frame is present.
  ASSERT_TRUE(program.wait_for_handed_out(1));
  EXPECT_EQ(program.handed_out()[0], "https://calendar.test/auth?state=1");
  EXPECT_EQ(top_location(), quoted(program.primary_url("/page")));
}

TEST_F(FrameNavigation, TopDocumentHandsOutAFrameAddressItNavigatesToItself) {
  // No frame carries this address: the top document's own navigation goes out as ever.
  load_and_settle(
      "<iframe src=\"about:blank\"></iframe><script>setTimeout(() => { "
      "location.href = 'mailto:team@example.com'; }, 300);</script>");
  ASSERT_TRUE(program.wait_for_handed_out(1));
  EXPECT_EQ(program.handed_out()[0], "mailto:team@example.com");
}

// A srcdoc frame of this HTML, written with single quotes only.
std::string srcdoc_frame(const std::string& html, const std::string& attributes) {
  // The HTML goes in unescaped: a double quote would end the attribute, and an ampersand could
  // begin a character reference.
  return "<iframe " + attributes + " srcdoc=\"" + html + "\"></iframe>";
}

// Tries three ways out in turn: a new window, a nested frame and, after 200 ms, the frame's own
// address. That last step comes late because it could replace the document that makes the other
// two.
TEST_F(FrameNavigation, SandboxedSrcdocFrameHandsNothingOutByItself) {
  // Its requests carry the top document's address as their referrer.
  load_and_settle(srcdoc_frame(
      "<script>window.open('https://elsewhere.test/opened');"
      "const f = document.createElement('iframe'); f.src = 'https://elsewhere.test/nested';"
      "document.body.appendChild(f);"
      "setTimeout(() => { location.href = 'https://elsewhere.test/self'; }, 200);</script>",
      "sandbox='allow-scripts allow-popups'"));
  EXPECT_TRUE(program.handed_out().empty()) << program.handed_out()[0];
  EXPECT_EQ(top_location(), quoted(program.primary_url("/page")));
}

// An empty sandbox value applies every restriction, scripts included, so the nested frame's
// request comes from the markup alone.
TEST_F(FrameNavigation, SandboxedFrameWithoutScriptsHandsNothingOutByItself) {
  load_and_settle(
      srcdoc_frame("<iframe src='https://elsewhere.test/nested'></iframe>", "sandbox=''"));
  EXPECT_TRUE(program.handed_out().empty()) << program.handed_out()[0];
}

TEST_F(FrameNavigation, ClickInsideASandboxedSrcdocFrameGoesOnInItsFrame) {
  load_and_settle(
      "<style>body{margin:0} iframe{border:0;width:100vw;height:100vh;display:block}</style>" +
      srcdoc_frame("<style>body{margin:0}a{display:block;width:100vw;height:100vh}</style>"
                   "<a href='https://clicked.test/here'>out</a>",
                   "sandbox='allow-scripts'"));
  ASSERT_TRUE(real_click(program));
  run_for(std::chrono::milliseconds(1500));
  EXPECT_TRUE(program.handed_out().empty()) << program.handed_out()[0];
  EXPECT_EQ(top_location(), quoted(program.primary_url("/page")));
}

// This sandbox value allows top navigation only with a user's activation, which an event
// dispatched by a script does not give; hence real_click.
TEST_F(FrameNavigation, ClickOnATopLinkInsideASandboxedSrcdocFrameIsHandedOut) {
  load_and_settle(
      "<style>body{margin:0} iframe{border:0;width:100vw;height:100vh;display:block}</style>" +
      srcdoc_frame("<style>body{margin:0}a{display:block;width:100vw;height:100vh}</style>"
                   "<a target='_top' href='https://clicked.test/here'>out</a>",
                   "sandbox='allow-scripts allow-top-navigation-by-user-activation'"));
  ASSERT_TRUE(real_click(program));
  ASSERT_TRUE(program.wait_for_handed_out(1));
  EXPECT_EQ(program.handed_out()[0], "https://clicked.test/here");
  EXPECT_EQ(top_location(), quoted(program.primary_url("/page")));
}

// Takes the window and the helpers from FrameNavigation and adds the scheme under test as the
// parameter.
class OwnSchemes : public FrameNavigation, public ::testing::WithParamInterface<const char*> {};

TEST_P(OwnSchemes, NeverStayInTheWindowOrInAFrame) {
  std::string host = program.context().config.primary_service_host();
  std::string target = std::string(GetParam()) + "://" + host + "/page";
  load_and_settle("<iframe src=\"" + target + "\"></iframe>");
  // The top document can read this only while the frame still holds its initial blank document. A
  // document loaded from the target would be of another origin, and reading its address would
  // throw.
  EXPECT_EQ(evaluate_json(program.view(), "return frames[0].location.href;"),
            quoted("about:blank"));
  evaluate_json(program.view(), "location.href = '" + target + "'; return 0;");
  run_for(std::chrono::milliseconds(1000));
  // The view's address and the document's are checked separately, since a view can already report
  // the address of a load that has not yet replaced the document.
  EXPECT_STREQ(webkit_web_view_get_uri(program.view()), program.primary_url("/page").c_str());
  EXPECT_EQ(top_location(), quoted(program.primary_url("/page")));
  EXPECT_TRUE(program.handed_out().empty());
}

INSTANTIATE_TEST_SUITE_P(Schemes, OwnSchemes, ::testing::Values("vornik", "vornik-ipc"));

TEST_F(FrameNavigation, LocalStartPageIsNoPlaceForTheWindow) {
  load_and_settle("<p>service</p>");
  evaluate_json(program.view(), "location.href = 'vornik://localhost/index.html'; return 0;");
  run_for(std::chrono::milliseconds(1000));
  EXPECT_STREQ(webkit_web_view_get_uri(program.view()), program.primary_url("/page").c_str());
}

TEST_F(FrameNavigation, AddressTheProgramCannotReadIsCancelled) {
  load_and_settle("<p>service</p>");
  int started = 0;
  // Connected only after the first page has settled, so that its own load is not counted.
  gulong id =
      g_signal_connect(program.view(), "load-changed",
                       G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer count) {
                         if (event == WEBKIT_LOAD_STARTED) {
                           ++*static_cast<int*>(count);
                         }
                       }),
                       &started);
  // Not valid punycode: the program's parser rejects the host.
  evaluate_json(program.view(), "location.href = 'https://xn--a.evil.test/'; return 0;");
  run_for(std::chrono::milliseconds(1500));
  // The handler writes to a local variable of this test, while the view lives on in the fixture,
  // so it must be disconnected before the test returns.
  g_signal_handler_disconnect(program.view(), id);
  // Zero means that the navigation was stopped before a load began, not that one began and then
  // failed.
  EXPECT_EQ(started, 0);
  EXPECT_STREQ(webkit_web_view_get_uri(program.view()), program.primary_url("/page").c_str());
  EXPECT_EQ(top_location(), quoted(program.primary_url("/page")));
  EXPECT_TRUE(program.handed_out().empty());
}

}  // namespace
}  // namespace vornik
