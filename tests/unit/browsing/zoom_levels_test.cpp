/*
 * Checks the fixed zoom levels: stepping along them, finding the one nearest to a stored
 * percentage, and turning scroll distances into steps. ScrollZoom holds only the distance gathered
 * so far; the level is passed in and the new one returned, so the caller has to carry it from call
 * to call.
 */
#include "browsing/zoom_levels.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vornik {
namespace {

struct StepCase {
  const char* name;
  int from;
  int in;
  int out;
};

TEST(ZoomLevels, StepLikeABrowserAndStopAtTheEnds) {
  // From a value between levels a step goes to the next level on that side, 120 to 125 or 110,
  // without rounding first. At either end the level stays the same.
  const StepCase cases[] = {
      {"ActualSize", 100, 110, 90},     {"TwiceInIs125", 110, 125, 100},
      {"UpperMiddle", 200, 250, 175},   {"Largest", 300, 300, 250},
      {"Smallest", 30, 50, 30},         {"TwoThirds", 67, 80, 50},
      {"BetweenLevels", 120, 125, 110},
  };
  for (const StepCase& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(zoom_in(row.from), row.in);
    EXPECT_EQ(zoom_out(row.from), row.out);
  }
}

TEST(ZoomLevels, TheLevelsBetween67And300AreTheBrowsersOnes) {
  std::vector<int> upper;
  for (int level : zoom_levels()) {
    // Only the levels from 67 up are pinned here; the lower ones, such as 50 and 30, may change
    // without failing this test.
    if (level >= 67) {
      upper.push_back(level);
    }
  }
  EXPECT_EQ(upper, (std::vector<int>{67, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300}));
}

struct ReadCase {
  const char* name;
  double percent;
  std::optional<int> level;
};

TEST(ZoomLevels, ALevelReadBackIsTheNearestOrNothing) {
  // Beyond the largest level nothing is returned, not even for 301, rather than the 300 next to
  // it.
  const ReadCase cases[] = {
      {"Exact", 125, 125},
      {"EngineRounding", 66.6667, 67},
      {"Between", 120, 125},
      {"Zero", 0, std::nullopt},
      {"Negative", -100, std::nullopt},
      {"Huge", 100000, std::nullopt},
      {"JustBeyondLargest", 301, std::nullopt},
      {"NotANumber", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
      {"Infinite", std::numeric_limits<double>::infinity(), std::nullopt},
  };
  for (const ReadCase& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(zoom_level_from(row.percent), row.level);
  }
}

TEST(ScrollZoom, AWheelNotchIsOneStepAndATouchpadAddsUp) {
  ScrollZoom wheel;
  // A negative distance zooms in and a positive one out; 2.0 is two steps, 100 to 90 to 80.
  EXPECT_EQ(wheel.scrolled(100, -1.0), 110);
  EXPECT_EQ(wheel.scrolled(110, 1.0), 100);
  EXPECT_EQ(wheel.scrolled(100, 2.0), 80);

  ScrollZoom touchpad;
  int level = 100;
  level = touchpad.scrolled(level, -0.4);
  level = touchpad.scrolled(level, -0.4);
  EXPECT_EQ(level, 100);
  // The third push brings the sum to -1.2, past one whole step.
  level = touchpad.scrolled(level, -0.4);
  EXPECT_EQ(level, 110);
  // Turning back does not first pay off what was gathered the other way.
  level = touchpad.scrolled(level, -0.5);
  // Were the gathered -0.7 kept, adding 1.0 would leave 0.3 and no step; it is dropped on turning,
  // so the level goes from 110 to 100.
  level = touchpad.scrolled(level, 1.0);
  EXPECT_EQ(level, 100);
}

TEST(ScrollZoom, StopsAtTheEnds) {
  ScrollZoom wheel;
  EXPECT_EQ(wheel.scrolled(300, -5.0), 300);
  EXPECT_EQ(wheel.scrolled(30, 5.0), 30);
}

}  // namespace
}  // namespace vornik
