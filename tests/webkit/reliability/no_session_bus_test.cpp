// The program window in a process that has no session bus at all: the address points at a
// socket that does not exist, as when the program starts outside a desktop session.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/gtk/start_environment.hpp"
#include "support/one_test_per_process.hpp"
#include "support/private_session.hpp"
#include "support/program_window.hpp"
#include "support/test_home.hpp"
#include "support/webkit_helpers.hpp"

namespace vornik {
namespace {

using testing::evaluate_json;
using testing::ProgramWindow;

constexpr const char* kNowhere = "unix:path=/nonexistent/vornik-test/bus";

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

GApplication* window_application(WebKitWebView* view) {
  auto* window = GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(view)));
  return G_APPLICATION(gtk_window_get_application(window));
}

class NoSessionBus : public ::testing::Test {
 protected:
  ProgramWindow program;
};

TEST_F(NoSessionBus, ProgramRunsAsAnInstanceOfItsOwn) {
  GApplication* application = window_application(program.view());
  ASSERT_NE(application, nullptr);
  EXPECT_TRUE(g_application_get_is_registered(application));
  EXPECT_FALSE(g_application_get_is_remote(application));
  EXPECT_EQ(g_application_get_dbus_connection(application), nullptr);
  EXPECT_NE(g_application_get_flags(application) & G_APPLICATION_NON_UNIQUE, 0);
}

TEST_F(NoSessionBus, WindowWorksAndSavesSucceed) {
  ASSERT_TRUE(program.load_html("<p>service</p>", program.primary_url()));
  EXPECT_EQ(evaluate_json(program.view(),
                          "return await __SHELL_INTERNALS__.invoke('open_external',"
                          " {url: 'https://elsewhere.test/'});"),
            "null");
  ASSERT_TRUE(program.wait_for_handed_out(1));
  EXPECT_EQ(program.handed_out().front(), "https://elsewhere.test/");

  // The file manager cannot be asked to show the file; the save itself does not mind.
  std::string expected = program.downloads() + "/report.txt";
  for (const std::string& path : {expected, program.downloads() + "/report (1).txt"}) {
    auto reply = evaluate_json(program.view(),
                               "try { return await __SHELL_INTERNALS__.invoke('save_download',"
                               " {name: 'report.txt', data: btoa('no bus here')}); }"
                               " catch (error) { return 'rejected: ' + error; }");
    EXPECT_EQ(reply, "\"" + path + "\"");
    EXPECT_EQ(read_file(path), "no bus here");
  }

  // A return link handed over inside this process still reaches the page.
  ASSERT_TRUE(
      program.load_html("<script>window.got = [];"
                        "window.VornikDevice = {gcalReturned: (ok, msg) => got.push([ok, msg])};"
                        "</script>",
                        program.primary_url("/calendar")));
  program.shell().open_urls({"vornikapp://gcal?ok=1&msg=fine"});
  auto got = evaluate_json(program.view(),
                           "for (let i = 0; i < 100 && got.length == 0; i++)"
                           "  await new Promise(r => setTimeout(r, 20));"
                           "return got;");
  EXPECT_EQ(got, "[[true,\"fine\"]]");
}

}  // namespace
}  // namespace vornik

int main(int argc, char** argv) {
  return vornik::testing::run_tests_one_per_process(argc, argv, [] {
    vornik::testing::start_private_display();
    // Set before anything connects: the process-wide bus connection is made once, on first use.
    setenv("DBUS_SESSION_BUS_ADDRESS", vornik::kNowhere, 1);
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    vornik::testing::make_test_home();
    vornik::platform::gtk::prepare_start_environment();
    gtk_init();
  });
}
