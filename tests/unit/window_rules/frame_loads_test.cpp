/*
 * Checks the two memories FrameLoads keeps. allow_once stores an allowance for one address, which
 * take_allowed uses up if it comes within the wait. note_frame_only stores a navigation with its
 * origin, which take_frame_only hands back and forgets. A successful take changes what the next
 * call finds, so the order of calls in each test matters. Time is passed in as an argument, and
 * the tests do not have to sleep.
 */
#include "page/frame_loads.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vornik {
namespace {

using namespace std::chrono_literals;
// Just a fixed point to count from; the tests depend on the distance to it.
const FrameLoads::Clock::time_point kStart{};

TEST(FrameLoads, AnAllowanceIsUsedOnceAndOnlyWithinTheWait) {
  FrameLoads loads;
  loads.allow_once("https://maps.example/embed", kStart);
  // Asking for another address fails and must leave the allowance in place, as the next call still
  // finds it.
  EXPECT_FALSE(loads.take_allowed("https://maps.example/other", kStart + 1s));
  EXPECT_TRUE(loads.take_allowed("https://maps.example/embed", kStart + 1s));
  EXPECT_FALSE(loads.take_allowed("https://maps.example/embed", kStart + 1s));

  loads.allow_once("https://maps.example/embed", kStart);
  // The wait includes its last moment: exactly kWait later is accepted, one nanosecond more is
  // not.
  EXPECT_TRUE(loads.take_allowed("https://maps.example/embed", kStart + FrameLoads::kWait));
  loads.allow_once("https://maps.example/embed", kStart);
  EXPECT_FALSE(loads.take_allowed("https://maps.example/embed", kStart + FrameLoads::kWait + 1ns));
}

// Equal allowances are counted, not merged: two are given, two takes succeed and the third fails.
TEST(FrameLoads, TwoFramesOfOneSourceGetAnAllowanceEach) {
  FrameLoads loads;
  loads.allow_once("https://video.example/a", kStart);
  loads.allow_once("https://video.example/a", kStart);
  EXPECT_TRUE(loads.take_allowed("https://video.example/a", kStart));
  EXPECT_TRUE(loads.take_allowed("https://video.example/a", kStart));
  EXPECT_FALSE(loads.take_allowed("https://video.example/a", kStart));
}

shell::NavigationOrigin asked_by(std::string top, bool gesture) {
  shell::NavigationOrigin origin;
  origin.top_url = std::move(top);
  origin.user_gesture = gesture;
  return origin;
}

TEST(FrameLoads, TheNewestFrameOnlyNavigationToAnAddressAnswersAndIsForgotten) {
  FrameLoads loads;
  EXPECT_FALSE(loads.take_frame_only("https://other.example/", "https://other.example/"));
  loads.note_frame_only("https://other.example/", asked_by("https://app.vornik.io/a", false));
  // Same address but another origin, so the result tells which note was returned: first /b, then
  // /a, then nothing.
  loads.note_frame_only("https://other.example/", asked_by("https://app.vornik.io/b", true));
  auto newest = loads.take_frame_only("https://other.example/", "https://other.example/");
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->top_url, "https://app.vornik.io/b");
  EXPECT_TRUE(newest->user_gesture);
  auto older = loads.take_frame_only("https://other.example/", "https://other.example/");
  ASSERT_TRUE(older);
  EXPECT_EQ(older->top_url, "https://app.vornik.io/a");
  EXPECT_FALSE(loads.take_frame_only("https://other.example/", "https://other.example/"));
}

// A redirect answers at another address than the one the frame asked for.
TEST(FrameLoads, ANavigationIsFoundByTheAddressAskedForOrTheOneThatAnswered) {
  FrameLoads loads;
  loads.note_frame_only("https://short.example/x", asked_by("https://app.vornik.io/", true));
  // Neither argument matches, and the note survives for the next call. After that a match on the
  // second argument alone is enough, and then one on the first.
  EXPECT_FALSE(loads.take_frame_only("https://elsewhere.example/", "https://elsewhere.example/"));
  EXPECT_TRUE(loads.take_frame_only("https://long.example/landing", "https://short.example/x"));
  loads.note_frame_only("https://short.example/x", {});
  EXPECT_TRUE(loads.take_frame_only("https://short.example/x", "https://long.example/landing"));
}

TEST(FrameLoads, OnlyTheLastFewFrameOnlyNavigationsAreRemembered) {
  FrameLoads loads;
  // The loop includes the limit itself and so notes one address more than is kept. With a limit of
  // 3 it would note 0 to 3, pushing out 0 and leaving 1 as the oldest.
  for (std::size_t i = 0; i <= FrameLoads::kFrameOnlyKept; ++i) {
    loads.note_frame_only("https://other.example/" + std::to_string(i), {});
  }
  EXPECT_FALSE(loads.take_frame_only("https://other.example/0", "https://other.example/0"));
  EXPECT_TRUE(loads.take_frame_only("https://other.example/1", "https://other.example/1"));
  std::string last = "https://other.example/" + std::to_string(FrameLoads::kFrameOnlyKept);
  EXPECT_TRUE(loads.take_frame_only(last, last));
}

}  // namespace
}  // namespace vornik
