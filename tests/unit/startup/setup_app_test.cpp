/*
 * Checks what setup_app does to the shell it is handed, with fake services that record created
 * windows, window calls and link listeners. Each test builds its own FakeServices, sets any
 * failure on it first, runs setup_app through handle() and then reads the records. A successful
 * run leaves one window, "main", focused, and one scheme listener; a failed one returns a result
 * that is not ok.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/setup_app.hpp"
#include "page/page_script.hpp"
#include "support/fake_services.hpp"

namespace vornik {
namespace {

using testing::FakeServices;
using testing::test_context;

TEST(SetupApp, MakesTheMainWindowWithItsSettings) {
  FakeServices services(test_context());
  ASSERT_TRUE(setup_app(services.handle()).ok());
  ASSERT_EQ(services.created.size(), 1u);
  const shell::WindowSettings& window = services.created[0];
  const AppConfiguration& config = test_context().config;
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.url.href(), "https://" + config.primary_service_host() + "/");
  EXPECT_EQ(window.title, "Vornik");
  EXPECT_EQ(window.inner_size, (shell::Size{1280, 840}));
  EXPECT_EQ(window.min_inner_size, (shell::Size{380, 600}));
  EXPECT_EQ(window.background, (shell::Rgba{0x25, 0x26, 0x28, 0xFF}));
  EXPECT_TRUE(window.resizable && window.minimizable && window.maximizable && window.closable);
  EXPECT_TRUE(window.visible);
  EXPECT_FALSE(window.always_on_top || window.fullscreen || window.maximized ||
               window.transparent || window.devtools);
  // An ASSERT, because the two lines below index into the list. The order is checked as well:
  // kPageScript has to come before kDetachedClicksScript.
  ASSERT_EQ(window.initialization_scripts.size(), 2u);
  EXPECT_EQ(window.initialization_scripts[0], kPageScript);
  EXPECT_EQ(window.initialization_scripts[1], kDetachedClicksScript);
  EXPECT_TRUE(window.on_navigation);
  EXPECT_TRUE(window.on_new_window);
}

TEST(SetupApp, FocusesTheWindowAndListensForReturnLinks) {
  FakeServices services(test_context());
  ASSERT_TRUE(setup_app(services.handle()).ok());
  EXPECT_THAT(services.windows.at("main")->calls, ::testing::ElementsAre("focus"));
  ASSERT_EQ(services.scheme_service.listeners.size(), 1u);

  // Delivers a link to the registered listener. The script count covers the window's whole life,
  // so setup_app and this link together may run just one.
  services.scheme_service.notify({"vornikapp://gcal?ok=1&msg=hi"});
  EXPECT_EQ(services.windows.at("main")->scripts.size(), 1u);
}

TEST(SetupApp, WindowFailureIsReturnedAndNothingElseHappens) {
  FakeServices services(test_context());
  services.create_window_error = "no display";
  auto result = setup_app(services.handle());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "no display");
  // The window has to be made before the listener is added; the other order would leave a listener
  // here with no window to run its script in.
  EXPECT_TRUE(services.scheme_service.listeners.empty());
}

TEST(SetupApp, MissingUrlSchemeServiceStopsTheProgram) {
  FakeServices services(test_context());
  services.has_scheme_service = false;
  EXPECT_FALSE(setup_app(services.handle()).ok());
}

}  // namespace
}  // namespace vornik
