/*
 * Checks the zoom steps and how the chosen zoom is carried to later pages and runs. The control is
 * told the engine's present level with each request and answers whether it takes the input and
 * which level to set, if any. A level reported through engine_changed() goes to the store, and
 * page_opened() asks for the kept level when the new page differs from it.
 */
#include "browsing/zoom_control.hpp"

#include <gtest/gtest.h>

#include "fake_kept_file.hpp"

namespace vornik {
namespace {

enum class Zoom { In, Out, Reset, Wheel, WheelWithoutControl };

// The delta reaches only the two wheel cases, which differ in the flag saying whether Control is
// held.
ZoomAnswer run(ZoomControl& control, Zoom zoom, double engine, double delta = 0) {
  switch (zoom) {
    case Zoom::In:
      return control.zoom_in(engine);
    case Zoom::Out:
      return control.zoom_out(engine);
    case Zoom::Reset:
      return control.reset(engine);
    case Zoom::Wheel:
      return control.scrolled(engine, delta, true);
    case Zoom::WheelWithoutControl:
      return control.scrolled(engine, delta, false);
  }
  return {};
}

// An expected answer without a level means that the input is dealt with but the engine is asked
// for nothing.
struct StepCase {
  const char* name;
  Zoom zoom;
  double engine;  // percent, as the engine reports it
  double delta;
  ZoomAnswer expected;
};

TEST(ZoomControl, StepsLimitsAndTheWheel) {
  // Levels are settled before stepping: 120 counts as 125, so zooming in gives 150, and an engine
  // level of 0 counts as 100 and gives 110. At 300 and at 30 there is no further level, yet the
  // input is still taken. A wheel delta of -0.25 is too small for a step.
  const StepCase cases[] = {
      {"InFromActualSize", Zoom::In, 100, 0, {true, 110}},
      {"OutFromActualSize", Zoom::Out, 100, 0, {true, 90}},
      {"InFromBetweenLevels", Zoom::In, 120, 0, {true, 150}},
      {"InAtTheLargestStays", Zoom::In, 300, 0, {true, std::nullopt}},
      {"OutAtTheSmallestStays", Zoom::Out, 30, 0, {true, std::nullopt}},
      {"ResetFromLarger", Zoom::Reset, 175, 0, {true, 100}},
      {"ResetAtActualSizeAsksNothing", Zoom::Reset, 100, 0, {true, std::nullopt}},
      {"AnEngineLevelOfNoSenseIsActualSize", Zoom::In, 0, 0, {true, 110}},
      {"TheEnginesRoundingIsTheLevel", Zoom::Out, 66.99999, 0, {true, 50}},
      {"WheelAwayZoomsIn", Zoom::Wheel, 100, -1, {true, 110}},
      {"WheelTowardsZoomsOut", Zoom::Wheel, 100, 1, {true, 90}},
      {"ATouchpadsSmallDeltaWaits", Zoom::Wheel, 100, -0.25, {true, std::nullopt}},
      {"WithoutControlThePageScrolls", Zoom::WheelWithoutControl, 100, -1, {false, std::nullopt}},
  };
  for (const StepCase& row : cases) {
    SCOPED_TRACE(row.name);
    // A new control for each row keeps wheel movement in one row from reaching the next.
    ZoomControl control(nullptr);
    EXPECT_EQ(run(control, row.zoom, row.engine, row.delta), row.expected);
  }
}

TEST(ZoomControl, AChangeIsKeptAndTheNextPageOpensAtIt) {
  FakeKeptFile file;
  KeptStore store(file);
  ZoomControl first(&store);
  EXPECT_EQ(first.page_opened(100), ZoomAnswer{});
  first.engine_changed(125);
  EXPECT_EQ(store.state().zoom, 125);
  ASSERT_TRUE(file.bytes);
  EXPECT_EQ(read_kept_state(*file.bytes).zoom, 125);

  ZoomControl next(&store);
  EXPECT_EQ(next.page_opened(100), (ZoomAnswer{true, 125}));
  // The engine already has the kept level, so there is nothing to ask.
  EXPECT_EQ(next.page_opened(125), ZoomAnswer{});

  // And the next run.
  KeptStore again(file);
  // A second store reads the file afresh, so the 125 must have reached the file and not just the
  // first store's memory.
  EXPECT_EQ(ZoomControl(&again).page_opened(100), (ZoomAnswer{true, 125}));
}

TEST(ZoomControl, WithNothingKeptThePageOpensAsTheEngineHasIt) {
  ZoomControl control(nullptr);
  // With no store there is no kept level to restore, so even 150 is left alone.
  EXPECT_EQ(control.page_opened(150), ZoomAnswer{});
  control.engine_changed(150);  // nowhere to keep it, and no harm
}

TEST(ZoomControl, TheKeptZoomLeavesTheKeptWindowAlone) {
  KeptState window;
  window.window_size = KeptSize{1000, 700};
  window.maximized = true;
  FakeKeptFile file(write_kept_state(window));
  KeptStore store(file);
  // The store keeps whole states, so the zoom has to be changed within the state already held;
  // starting from a fresh one would lose the window's size and its maximized flag.
  ZoomControl(&store).engine_changed(80);
  KeptState expected = window;
  expected.zoom = 80;
  EXPECT_EQ(read_kept_state(*file.bytes), expected);
}

}  // namespace
}  // namespace vornik
