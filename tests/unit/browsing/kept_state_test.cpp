/*
 * Checks how a KeptState is turned into text and back, and how a kept window size is fitted to a
 * monitor. Reading never fails: text that is not a JSON object gives the defaults, and inside an
 * object a value that makes no sense falls back alone while the others still count. The fitting is
 * separate from the reading and works on plain sizes.
 */
#include "browsing/kept_state.hpp"

#include <gtest/gtest.h>

#include "kept_states.hpp"

namespace vornik {
namespace {

TEST(KeptState, WhatIsWrittenReadsBackTheSame) {
  KeptState state = kept(KeptSize{1000, 700});
  state.maximized = true;
  state.zoom = 125;
  // Writing and reading are checked as a pair, so a field known to only one of them shows up as a
  // difference. The default state covers a missing window size, which must come back missing.
  EXPECT_EQ(read_kept_state(write_kept_state(state)), state);
  EXPECT_EQ(read_kept_state(write_kept_state(KeptState{})), KeptState{});
  KeptState full_screen;
  full_screen.fullscreen = true;
  EXPECT_EQ(read_kept_state(write_kept_state(full_screen)), full_screen);
}

struct ReadCase {
  const char* name;
  const char* text;
  KeptState expected;
};

// Works on its own copy, so the shared defaults in the table below stay unchanged.
KeptState zoomed(KeptState state, int zoom) {
  state.zoom = zoom;
  return state;
}

KeptState maximized(KeptState state) {
  state.maximized = true;
  return state;
}

TEST(KeptState, WhatMakesNoSenseIsLeftAtItsDefault) {
  const KeptState defaults;
  // Width and height stand or fall together: 1000 by 100000 gives no size at all, not a width of
  // 1000. Size and zoom are judged apart, so a bad size beside a zoom of 80 still yields 80. A
  // zoom between two levels moves to a level, 120 to 125, while zero, negative or huge zooms are
  // dropped.
  const ReadCase cases[] = {
      {"Empty", "", defaults},
      {"NotJson", "width=1000\nheight=700\n", defaults},
      {"CutShort", R"({"window": {"width": 1000, "height": 7)", defaults},
      {"NotAnObject", "[1000, 700]", defaults},
      {"Binary", "\x89PNG\r\n\x1a\n", defaults},
      {"Plain", R"({"window": {"width": 1000, "height": 700}, "zoom": 150})",
       zoomed(kept(KeptSize{1000, 700}), 150)},
      {"HugeWindow", R"({"window": {"width": 100000, "height": 100000}})", defaults},
      {"OneSideHuge", R"({"window": {"width": 1000, "height": 100000}})", defaults},
      {"ZeroWidth", R"({"window": {"width": 0, "height": 700}})", defaults},
      {"NegativeHeight", R"({"window": {"width": 1000, "height": -700}})", defaults},
      {"FractionalSide", R"({"window": {"width": 1000.5, "height": 700}})", defaults},
      {"SideAsText", R"({"window": {"width": "1000", "height": 700}})", defaults},
      {"BeyondInt", R"({"window": {"width": 99999999999999999999, "height": 700}})", defaults},
      {"SizeBadZoomKept", R"({"window": {"width": 100000, "height": 1}, "zoom": 80})",
       zoomed(defaults, 80)},
      {"ZoomZero", R"({"window": {"width": 1000, "height": 700}, "zoom": 0})",
       kept(KeptSize{1000, 700})},
      {"ZoomNegative", R"({"zoom": -125})", defaults},
      {"ZoomHuge", R"({"zoom": 1e308})", defaults},
      {"ZoomAsText", R"({"zoom": "125"})", defaults},
      {"ZoomBetweenLevels", R"({"zoom": 120})", zoomed(defaults, 125)},
      {"MaximizedAsNumber", R"({"window": {"maximized": 1}})", defaults},
      {"MaximizedOnly", R"({"window": {"maximized": true}})", maximized(defaults)},
      {"WindowNotAnObject", R"({"window": true, "zoom": 90})", zoomed(defaults, 90)},
      {"UnknownKeysIgnored", R"({"later": {"x": 1}, "zoom": 110})", zoomed(defaults, 110)},
  };
  for (const ReadCase& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(read_kept_state(row.text), row.expected);
  }
}

// Holds the size read from the file, the monitor's size and the size the window should get.
struct FitCase {
  const char* name;
  KeptSize kept;
  KeptSize monitor;
  KeptSize fitted;
};

TEST(KeptState, AKeptSizeFitsTheMonitorAndNeverGoesBelowTheMinimum) {
  const KeptSize minimum{380, 600};
  // Each side is first cut to the monitor and then raised to the minimum, so the minimum wins:
  // 1000 by 900 on a monitor of 320 by 480 is cut to 320 by 480 and ends as 380 by 600. A monitor
  // of 0 by 0 means its size is unknown, and nothing is cut.
  const FitCase cases[] = {
      {"Fits", {1000, 700}, {1920, 1080}, {1000, 700}},
      {"WiderThanTheMonitor", {2500, 700}, {1920, 1080}, {1920, 700}},
      {"TallerThanTheMonitor", {1000, 1500}, {1920, 1080}, {1000, 1080}},
      {"SmallerThanTheMinimum", {100, 100}, {1920, 1080}, {380, 600}},
      {"MonitorSmallerThanTheMinimum", {1000, 900}, {320, 480}, {380, 600}},
      {"MonitorUnknown", {3000, 2000}, {0, 0}, {3000, 2000}},
  };
  for (const FitCase& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(fit_window_size(row.kept, row.monitor, minimum), row.fitted);
  }
}

}  // namespace
}  // namespace vornik
