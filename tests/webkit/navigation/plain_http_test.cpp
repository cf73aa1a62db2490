// Plain http addresses of the service hosts in the real program window: every road there is
// taken over HTTPS instead, and another port is not taken at all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"
#include "webkit/page_script/real_click.hpp"

namespace vornik {
namespace {

using testing::evaluate_json;
using testing::ProgramWindow;
using testing::real_click;
using testing::run_for;

// The address of every main-frame load the view starts.
class StartedLoads {
 public:
  // The handler gets this object's address as its user data. That is why copying is deleted and
  // why the destructor disconnects; an instance must be destroyed before its view.
  explicit StartedLoads(WebKitWebView* view) : view_(view) {
    id_ = g_signal_connect(view, "load-changed",
                           G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer self) {
                             // Only the start of a load is recorded. A server redirect is reported
                             // as a different event and adds no entry.
                             if (event == WEBKIT_LOAD_STARTED) {
                               const char* uri = webkit_web_view_get_uri(v);
                               static_cast<StartedLoads*>(self)->uris.emplace_back(uri ? uri : "");
                             }
                           }),
                           this);
  }
  ~StartedLoads() { g_signal_handler_disconnect(view_, id_); }
  StartedLoads(const StartedLoads&) = delete;
  StartedLoads& operator=(const StartedLoads&) = delete;

  std::vector<std::string> uris;

 private:
  WebKitWebView* view_;
  gulong id_ = 0;
};

class PlainHttp : public ::testing::Test {
 protected:
  std::string host() const { return program.context().config.primary_service_host(); }

  // The page on the primary host, then what it starts by itself.
  void load(const std::string& html) {
    // Does not settle afterwards, so a test can attach StartedLoads before the page's 100 ms
    // timers fire.
    ASSERT_TRUE(program.load_html(html, program.primary_url("/page")));
  }

  ProgramWindow program;
};

TEST_F(PlainHttp, EveryRoadToAServiceHostIsTakenOverHttps) {
  // The escaped space, the escaped slash in the query and the fragment show that only the scheme
  // changes: decoding or encoding any of them again would alter the text.
  const std::string plain = "http://" + host() + "/next/a%20b?x=1&y=%2F#frag";
  const std::string secure = "https://" + host() + "/next/a%20b?x=1&y=%2F#frag";
  // The name is more than a label: check looks for "form" in it to choose the expected address, so
  // renaming a row can change what it expects.
  struct Road {
    const char* name;
    std::string html;
    bool click;
  };
  const std::string whole_page_link =
      "<style>body{margin:0}a{display:block;width:100vw;height:100vh}</style>";
  const Road roads[] = {
      {"a link, clicked", whole_page_link + "<a href='" + plain + "'>next</a>", true},
      {"location, by itself",
       "<script>setTimeout(() => { location.href = '" + plain + "'; }, 100);</script>", false},
      {"a meta refresh", "<meta http-equiv='refresh' content='0; url=" + plain + "'>", false},
      {"a form, sent by itself",
       "<form action='http://" + host() +
           "/next/a%20b'><input name='x' value='1'></form><script>setTimeout(() => "
           "document.forms[0].submit(), 100);</script>",
       false},
  };
  // An ASSERT returns from the function it stands in. Inside this lambda it ends one road, and the
  // loop goes on with the next.
  const auto check = [&](const Road& road) {
    load(road.html);
    // Attached after the load, so the test page's own start is not in the list.
    StartedLoads started(program.view());
    if (road.click) {
      ASSERT_TRUE(real_click(program));
    }
    run_for(std::chrono::milliseconds(1500));
    // A form sent by GET builds its query from its fields, here x=1 alone, and its action has no
    // fragment, so the expected address is shorter than the others.
    std::string expected = std::string(road.name).find("form") != std::string::npos
                               ? "https://" + host() + "/next/a%20b?x=1"
                               : secure;
    ASSERT_FALSE(started.uris.empty());
    // The very first load must already be HTTPS; a plain one that is corrected afterwards would
    // fail here.
    EXPECT_EQ(started.uris.front(), expected);
    for (const std::string& uri : started.uris) {
      // Searching backwards from position 0 matches only a prefix. "https:" does not match,
      // because its fifth character is "s", not a colon.
      EXPECT_EQ(uri.rfind("http:", 0), std::string::npos) << uri;
    }
    EXPECT_TRUE(program.handed_out().empty());
  };
  // The roads share one window; load puts it back on the primary page before each.
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    check(road);
  }
}

TEST_F(PlainHttp, AnotherPortIsNotTakenAtAll) {
  load("<p>service</p>");
  StartedLoads started(program.view());
  evaluate_json(program.view(), "location.href = 'http://" + host() + ":8080/x'; return 0;");
  run_for(std::chrono::milliseconds(1500));
  // The address is neither loaded nor, as checked below, handed out: it is dropped. The message
  // reads the first entry only when the list is not empty.
  EXPECT_TRUE(started.uris.empty()) << started.uris.front();
  EXPECT_STREQ(webkit_web_view_get_uri(program.view()), program.primary_url("/page").c_str());
  EXPECT_TRUE(program.handed_out().empty());
}

TEST_F(PlainHttp, APlainHttpFrameNeverMovesTheWindow) {
  // What becomes of the frame itself is not checked, only that no main-frame load starts and the
  // window's address stays.
  load("<iframe src='http://" + host() + "/framed'></iframe>");
  StartedLoads started(program.view());
  run_for(std::chrono::milliseconds(1500));
  EXPECT_TRUE(started.uris.empty()) << started.uris.front();
  EXPECT_STREQ(webkit_web_view_get_uri(program.view()), program.primary_url("/page").c_str());
}

TEST_F(PlainHttp, APlainHttpLinkOfAnotherHostStillGoesToTheBrowser) {
  load(
      "<style>body{margin:0}a{display:block;width:100vw;height:100vh}</style>"
      "<a href='http://example.test/a?b#c'>out</a>");
  ASSERT_TRUE(real_click(program));
  ASSERT_TRUE(program.wait_for_handed_out(1));
  // The address goes out as written, with its http scheme, query and fragment: the change to HTTPS
  // is for service hosts.
  EXPECT_EQ(program.handed_out()[0], "http://example.test/a?b#c");
}

}  // namespace
}  // namespace vornik
