/*
 * Checks window rules whose answer depends on nothing but the values passed in: the next step of
 * closing, whether the chrome is dark or light, what a start brings to the screen, and the
 * features a view gets. Closing and chrome run from tables that pair one input with one expected
 * answer. The other tests call a rule with different arguments and compare the results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "window/activation_tokens.hpp"
#include "window/view_features.hpp"
#include "window/window_chrome.hpp"
#include "window/window_closing.hpp"

namespace vornik {
namespace {

// The rows fill CloseFacts by position: a download is running, the user chose to stop it and
// close, the page still responds. Reordering its fields would change what the rows mean without an
// error from the compiler.
struct CloseCase {
  const char* name;
  CloseFacts facts;
  CloseStep step;
};

class WindowClosing : public testing::TestWithParam<CloseCase> {};

TEST_P(WindowClosing, AsksInTheRightOrder) {
  EXPECT_EQ(decide_close(GetParam().facts), GetParam().step);
}

// Downloads come first, then the page, then closing. {true, false, false} still asks about the
// download although the page hangs; once the user has agreed, {true, true, false} has nobody left
// to ask and closes.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowClosing,
    testing::Values(
        CloseCase{"NothingRunningAsksThePage", {false, false, true}, CloseStep::AskThePage},
        CloseCase{
            "ARunningDownloadIsAskedAboutFirst", {true, false, true}, CloseStep::AskAboutDownloads},
        // Even a page that hangs: the user may want the file more than the page.
        CloseCase{"ARunningDownloadIsAskedAboutBeforeAHungPage",
                  {true, false, false},
                  CloseStep::AskAboutDownloads},
        CloseCase{"StopAndCloseGoesOnToThePage", {true, true, true}, CloseStep::AskThePage},
        CloseCase{"AHungPageCannotKeepTheWindow", {false, false, false}, CloseStep::CloseNow},
        CloseCase{"StopAndCloseWithAHungPageCloses", {true, true, false}, CloseStep::CloseNow}),
    [](const auto& test_case) { return test_case.param.name; });

struct ChromeCase {
  const char* name;
  std::optional<shell::Rgba> background;
  ChromeAppearance appearance;
};

class WindowChrome : public testing::TestWithParam<ChromeCase> {};

TEST_P(WindowChrome, IsAsDarkAsThePageBehindIt) {
  EXPECT_EQ(chrome_appearance(GetParam().background), GetParam().appearance);
}

// The middle lies between grey 127, which is dark, and 128, which is light. A plain average would
// give pure green and pure blue the same 85, so these two rows show that the channels are
// weighted. Alpha counts as well: white with alpha 0 is dark, like no background at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowChrome,
    testing::Values(
        ChromeCase{"NoBackgroundFollowsTheDarkService", std::nullopt, ChromeAppearance::Dark},
        ChromeCase{"Black", shell::Rgba{0, 0, 0, 255}, ChromeAppearance::Dark},
        ChromeCase{"White", shell::Rgba{255, 255, 255, 255}, ChromeAppearance::Light},
        // Green carries most of the light: a pure green is light, a pure blue dark.
        ChromeCase{"PureGreen", shell::Rgba{0, 255, 0, 255}, ChromeAppearance::Light},
        ChromeCase{"PureBlue", shell::Rgba{0, 0, 255, 255}, ChromeAppearance::Dark},
        ChromeCase{"JustBelowTheMiddle", shell::Rgba{127, 127, 127, 255}, ChromeAppearance::Dark},
        ChromeCase{"TheMiddle", shell::Rgba{128, 128, 128, 255}, ChromeAppearance::Light},
        ChromeCase{"ClearShowsTheService", shell::Rgba{255, 255, 255, 0}, ChromeAppearance::Dark}),
    [](const auto& test_case) { return test_case.param.name; });

TEST(SecondStart, IsWhatBringsBackAWindowTheUserMinimised) {
  // With false, windows that were already shown are left as they are; true brings up all of them.
  EXPECT_EQ(start_activation(false), StartActivation::ShowUnshownWindows);
  EXPECT_EQ(start_activation(true), StartActivation::ShowAllWindows);
}

TEST(ViewFeatures, WithoutAGpuNothingAsksForGl) {
  shell::WindowSettings settings;
  // The settings are the same in both calls, so the differences come from the second argument,
  // which says whether drawing is done in software.
  ViewFeatures software = view_features(settings, true);
  EXPECT_FALSE(software.hardware_acceleration);
  EXPECT_FALSE(software.web_gl);
  ViewFeatures gpu = view_features(settings, false);
  EXPECT_TRUE(gpu.hardware_acceleration);
  EXPECT_TRUE(gpu.web_gl);
}

TEST(ViewFeatures, WhatEveryWindowsPagesMayUse) {
  shell::WindowSettings settings;
  settings.devtools = true;
  ViewFeatures features = view_features(settings, false);
  EXPECT_TRUE(features.developer_tools);
  // Default settings give no developer tools, so the true above comes from the devtools setting
  // and is not fixed.
  EXPECT_FALSE(view_features(shell::WindowSettings{}, false).developer_tools);
  // The new-window rule sees every window.open, a click or not.
  EXPECT_TRUE(features.scripts_open_windows);
  EXPECT_TRUE(features.web_rtc);
  // Looks each name up in the list, so neither its order nor further entries matter.
  for (std::string_view wanted : {"StorageAPI", "StorageAPIEstimate", "AsyncClipboardAPI"}) {
    EXPECT_NE(std::find(features.engine_features.begin(), features.engine_features.end(), wanted),
              features.engine_features.end())
        << wanted;
  }
}

}  // namespace
}  // namespace vornik
