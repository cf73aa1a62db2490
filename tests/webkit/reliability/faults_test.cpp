// The program window when the world around it fails: no default handler for a scheme, and a
// service that cannot be reached.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include "page/notice_page.hpp"
#include "support/program_window.hpp"
#include "support/webkit_helpers.hpp"

namespace vornik {
namespace {

using testing::evaluate_json;
using testing::ProgramWindow;
using testing::run_for;
using testing::run_until;
using testing::settle;

guint toplevel_count() {
  return g_list_model_get_n_items(gtk_window_get_toplevels());
}

class NoDefaultHandler : public ::testing::Test {
 protected:
  NoDefaultHandler() {
    // Only the web schemes keep a handler; mail and telephone links have none at all (the
    // machine's own applications handle neither).
    std::string applications = program.home() + "/.local/share/applications";
    std::ofstream(applications + "/recorder.desktop")
        << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << program.home()
        << "/record-url %u\nMimeType=x-scheme-handler/https;x-scheme-handler/http;\n"
           "NoDisplay=true\n";
    std::ofstream(program.home() + "/.config/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/https=recorder.desktop\n"
           "x-scheme-handler/http=recorder.desktop\n";
  }

  ProgramWindow program;
};

TEST_F(NoDefaultHandler, SchemeWithoutHandlerIsPassedOverSilently) {
  ASSERT_TRUE(program.load_html("<p>service</p>", program.primary_url()));
  for (const char* url : {"mailto:someone@example.com", "tel:+15550100"}) {
    SCOPED_TRACE(url);
    auto reply = evaluate_json(
        program.view(),
        settle(std::string("__SHELL_INTERNALS__.invoke('open_external', {url: '") + url + "'})"));
    EXPECT_EQ(reply, "{\"ok\":true,\"value\":null}");
  }
  // A link click takes the same road.
  evaluate_json(program.view(),
                "const a = document.createElement('a'); a.href = 'mailto:x@example.com';"
                "document.body.append(a); a.click(); return 0;");
  run_for(std::chrono::milliseconds(1500));
  EXPECT_TRUE(program.handed_out().empty());
  // Nothing shown: no dialog, no second window; the page is where it was.
  EXPECT_EQ(toplevel_count(), 1u);
  const std::string here = program.primary_url();
  EXPECT_EQ(evaluate_json(program.view(), "return location.href;"), "\"" + here + "\"");

  // The schemes that have a handler still reach it afterwards.
  auto reply = evaluate_json(
      program.view(),
      settle("__SHELL_INTERNALS__.invoke('open_external', {url: 'https://after.test/'})"));
  EXPECT_EQ(reply, "{\"ok\":true,\"value\":null}");
  ASSERT_TRUE(program.wait_for_handed_out(1));
  EXPECT_EQ(program.handed_out().front(), "https://after.test/");
}

struct LoadFailure {
  bool failed = false;
  std::string uri;
  std::string message;
};

class ServiceUnreachable : public ::testing::Test {
 protected:
  ProgramWindow program;
};

TEST_F(ServiceUnreachable, ErrorPageShowsAndTheWindowStaysUsable) {
  // No name server answers here, so the service host cannot be reached, as when offline.
  LoadFailure failure;
  // The window answers the failure itself and stops the signal there; a hook sees it first.
  guint signal = g_signal_lookup("load-failed", WEBKIT_TYPE_WEB_VIEW);
  gulong hook = g_signal_add_emission_hook(
      signal, 0,
      +[](GSignalInvocationHint*, guint, const GValue* values, gpointer data) -> gboolean {
        auto* seen = static_cast<LoadFailure*>(data);
        seen->failed = true;
        seen->uri = g_value_get_string(&values[2]);
        seen->message = static_cast<GError*>(g_value_get_boxed(&values[3]))->message;
        return TRUE;
      },
      &failure, nullptr);
  std::string url = program.primary_url("/dashboard");
  webkit_web_view_load_uri(program.view(), url.c_str());
  ASSERT_TRUE(run_until([&] { return failure.failed; }));
  EXPECT_EQ(failure.uri, url);
  // The notice for the start URL, which could not load here either, may still show a moment.
  auto notice_for = [&]() -> std::optional<Notice> {
    const char* uri = webkit_web_view_get_uri(program.view());
    auto shown = url::parse(uri != nullptr ? uri : "");
    return shown ? parse_notice_page_url(shown.value()) : std::nullopt;
  };
  ASSERT_TRUE(run_until([&] {
    auto notice = notice_for();
    return notice && notice->failed_url == url && !webkit_web_view_is_loading(program.view());
  }));
  run_for(std::chrono::milliseconds(300));
  g_signal_remove_emission_hook(signal, hook);

  // The window shows the program's own page for the address that failed, with the reason.
  auto notice = notice_for();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->failed_url, url);
  auto text =
      evaluate_json(program.view(), "return document.getElementById('detail').textContent;");
  ASSERT_TRUE(text) << "the notice page does not answer";
  EXPECT_NE(text->find(failure.message), std::string::npos) << *text;
  EXPECT_EQ(toplevel_count(), 1u);
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(program.view())))));

  // A later navigation works, and so does the bridge in the page it brings.
  ASSERT_TRUE(program.load_html("<p id=p>back</p>", program.primary_url("/again")));
  EXPECT_EQ(evaluate_json(program.view(), "return document.getElementById('p').textContent;"),
            "\"back\"");
  EXPECT_EQ(evaluate_json(program.view(), settle("__SHELL_INTERNALS__.invoke('open_external',"
                                                 " {url: 'https://later.test/'})")),
            "{\"ok\":true,\"value\":null}");
  EXPECT_TRUE(program.wait_for_handed_out(1));
}

TEST_F(ServiceUnreachable, RepeatedFailuresDoNotPileUp) {
  for (int i = 0; i < 5; ++i) {
    std::string url = program.primary_url("/try/" + std::to_string(i));
    webkit_web_view_load_uri(program.view(), url.c_str());
    ASSERT_TRUE(testing::wait_for_load(program.view()));
    ASSERT_TRUE(run_until([&] { return !webkit_web_view_is_loading(program.view()); }));
  }
  EXPECT_EQ(toplevel_count(), 1u);
  auto answer = evaluate_json(program.view(), "return 6 * 7;");
  EXPECT_EQ(answer, "42");
}

}  // namespace
}  // namespace vornik
