/*
 * Checks where a window opens and what is remembered when it goes. opened() combines the kept
 * state with the settings, the minimum and the monitor's size, and closing() passes the window's
 * last shape to the store. A keeper holds only a pointer to its store, which may be null, so the
 * state that lasts from one window to the next lives in the KeptStore.
 */
#include "browsing/window_keeper.hpp"

#include <gtest/gtest.h>

#include "fake_kept_file.hpp"
#include "kept_states.hpp"

namespace vornik {
namespace {

const KeptSize kMonitor{1920, 1080};

// Builds the opening with the same monitor for every row, so the rows differ only in the minimum
// and the two flags.
WindowOpening settings(std::optional<KeptSize> minimum, bool maximized = false,
                       bool fullscreen = false) {
  return {minimum, maximized, fullscreen, kMonitor};
}

struct OpenCase {
  const char* name;
  std::optional<KeptState> kept;  // none: no file
  WindowOpening opening;
  OpenAt expected;
};

TEST(WindowKeeper, WhereTheWindowOpens) {
  const KeptSize minimum{380, 600};
  // With nothing kept the answer has no size, not the minimum. A kept 200 by 300 is raised to 380
  // by 600, and 2500 by 700 is cut to 1920 by 700 even without a minimum. Full screen applies if
  // either the kept state or the settings ask for it.
  const OpenCase cases[] = {
      {"NothingKeptIsTheSettings", std::nullopt, settings(minimum), {std::nullopt, false, false}},
      {"NothingKeptKeepsTheSettingsMaximized",
       std::nullopt,
       settings(minimum, true),
       {std::nullopt, true, false}},
      {"AKeptSizeBeatsTheSettings",
       kept(KeptSize{1000, 700}),
       settings(minimum),
       {KeptSize{1000, 700}, false, false}},
      {"NeverBelowTheMinimum",
       kept(KeptSize{200, 300}),
       settings(minimum),
       {KeptSize{380, 600}, false, false}},
      {"NoMinimumStillFits",
       kept(KeptSize{2500, 700}),
       settings(std::nullopt),
       {KeptSize{1920, 700}, false, false}},
      {"KeptMaximized", kept(std::nullopt, true), settings(minimum), {std::nullopt, true, false}},
      {"KeptFullScreenWithItsSize",
       kept(KeptSize{1000, 700}, false, true),
       settings(minimum),
       {KeptSize{1000, 700}, false, true}},
      {"SettingsFullScreenStays",
       kept(KeptSize{1000, 700}),
       settings(minimum, false, true),
       {KeptSize{1000, 700}, false, true}},
  };
  for (const OpenCase& row : cases) {
    SCOPED_TRACE(row.name);
    FakeKeptFile file;
    // Without a kept state the fake file keeps its empty optional, which the store reads as a
    // missing file.
    if (row.kept) {
      file.bytes = write_kept_state(*row.kept);
    }
    KeptStore store(file);
    EXPECT_EQ(WindowKeeper(&store).opened(row.opening), row.expected);
  }
}

TEST(WindowKeeper, ACorruptFileOpensAsTheSettingsSay) {
  // The height is far too large and the maximized flag is a number, so neither the size nor the
  // flag survives the reading.
  FakeKeptFile file(std::string(R"({"window": {"width": 1000, "height": 1e9, "maximized": 1}})"));
  KeptStore store(file);
  EXPECT_EQ(WindowKeeper(&store).opened(settings(KeptSize{380, 600})), OpenAt{});
}

TEST(WindowKeeper, WithNoFileAtAllTheSettingsRule) {
  EXPECT_EQ(WindowKeeper(nullptr).opened(settings(std::nullopt, true, true)),
            (OpenAt{std::nullopt, true, true}));
  // There is nothing to compare here: the call must simply return when there is no store to write
  // to.
  WindowKeeper(nullptr).closing({{1000, 700}, false, false});
}

// The state before is put in the file first, so a row can show which parts of it outlive the
// closing.
struct CloseCase {
  const char* name;
  KeptState before;
  WindowShape shape;
  KeptState after;
};

TEST(WindowKeeper, WhatIsKeptWhenTheWindowGoes) {
  // A shape of 0 by 0 means the size is not known: the kept 800 by 600 stays, but the flags still
  // follow the shape, so maximized goes from true to false. A maximized window is kept together
  // with the size it returns to.
  const CloseCase cases[] = {
      {"Resized", kept(KeptSize{800, 600}), {{1000, 700}, false, false}, kept(KeptSize{1000, 700})},
      {"MaximizedKeepsTheSizeToComeBackTo",
       kept(KeptSize{800, 600}),
       {{1000, 700}, true, false},
       kept(KeptSize{1000, 700}, true)},
      {"FullScreen",
       kept(std::nullopt),
       {{1000, 700}, false, true},
       kept(KeptSize{1000, 700}, false, true)},
      {"NoKnownSizeLeavesTheKeptOne",
       kept(KeptSize{800, 600}, true),
       {{0, 0}, false, false},
       kept(KeptSize{800, 600})},
  };
  for (const CloseCase& row : cases) {
    SCOPED_TRACE(row.name);
    FakeKeptFile file(write_kept_state(row.before));
    KeptStore store(file);
    WindowKeeper(&store).closing(row.shape);
    ASSERT_TRUE(file.bytes);
    EXPECT_EQ(read_kept_state(*file.bytes), row.after);
  }
}

TEST(WindowKeeper, AFailedWriteLeavesTheStateForTheNextWindow) {
  FakeKeptFile file;
  file.fails = true;
  KeptStore store(file);
  WindowKeeper(&store).closing({{1000, 700}, true, false});
  EXPECT_FALSE(file.bytes);
  // The second keeper shares the store but not the first keeper, so the shape can only come from
  // the store's memory; the file is still missing.
  EXPECT_EQ(WindowKeeper(&store).opened(settings(std::nullopt)),
            (OpenAt{KeptSize{1000, 700}, true, false}));
}

}  // namespace
}  // namespace vornik
