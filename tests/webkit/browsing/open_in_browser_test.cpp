// File → Open in Browser in the real program window: what reaches the default browser (the
// test home's recorder) from a service page, from the notice page that stands for a page that
// could not load, and from a page with nothing to open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"

namespace vornik {
namespace {

using namespace std::chrono_literals;
using testing::evaluate_json;
using testing::json_quoted;
using testing::ProgramWindow;
using testing::run_until;

class OpenInBrowser : public ::testing::Test {
 protected:
  void open_in_browser() {
    g_action_group_activate_action(G_ACTION_GROUP(g_application_get_default()), "open-in-browser",
                                   nullptr);
  }

  bool showing(const std::string& url) {
    const char* uri = webkit_web_view_get_uri(program.view());
    return uri != nullptr && uri == url && !webkit_web_view_is_loading(program.view());
  }

  // The notice page, done loading, standing for `failed_url`.
  bool showing_notice_for(const std::string& failed_url) {
    const char* uri = webkit_web_view_get_uri(program.view());
    return uri != nullptr && std::string(uri).rfind("vornik-notice://notice/?", 0) == 0 &&
           !webkit_web_view_is_loading(program.view()) &&
           evaluate_json(program.view(), "return new URLSearchParams(location.search).get('url');",
                         2s) == json_quoted(failed_url);
  }

  ProgramWindow program;
};

TEST_F(OpenInBrowser, ServicePagesHandTheirOwnAddress) {
  const std::vector<std::string> pages = {
      program.primary_url("/plans/7?week=2&day=mon#today"),
      program.alternate_url("/coach/42?tab=notes"),
  };
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(pages[i]);
    ASSERT_TRUE(program.load_html("<title>page</title><p>page</p>", pages[i]));
    ASSERT_TRUE(showing(pages[i]));
    open_in_browser();
    ASSERT_TRUE(program.wait_for_handed_out(i + 1));
  }
  EXPECT_EQ(program.handed_out(), pages);
}

TEST_F(OpenInBrowser, NoticePageHandsTheAddressThatFailed) {
  // The service's names do not resolve here: the notice takes the page's place.
  const std::string deep = program.primary_url("/plans/7?week=2&day=mon#today");
  webkit_web_view_load_uri(program.view(), deep.c_str());
  ASSERT_TRUE(run_until([&] { return showing_notice_for(deep); }, 20s));
  open_in_browser();
  ASSERT_TRUE(program.wait_for_handed_out(1));
  EXPECT_EQ(program.handed_out(), std::vector<std::string>{deep});
}

TEST_F(OpenInBrowser, BlankPageHandsNothing) {
  webkit_web_view_load_uri(program.view(), "about:blank");
  ASSERT_TRUE(run_until([&] { return showing("about:blank"); }));
  open_in_browser();
  // A service page after it: had the blank page handed anything, it would have come first.
  const std::string page = program.primary_url("/after");
  ASSERT_TRUE(program.load_html("<p>after</p>", page));
  open_in_browser();
  ASSERT_TRUE(program.wait_for_handed_out(1));
  EXPECT_EQ(program.handed_out(), std::vector<std::string>{page});
}

}  // namespace
}  // namespace vornik
