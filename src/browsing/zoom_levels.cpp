/*
 * Steps a zoom percentage along a fixed table of levels, snaps foreign values to it, and gathers
 * scroll deltas into whole steps. Both directions take the first level they meet past the current
 * one, so the table must stay in rising order.
 */
#include "browsing/zoom_levels.hpp"

#include <array>
#include <cmath>
#include <cstdlib>

namespace vornik {
namespace {

constexpr std::array<int, 13> kLevels = {30,  50,  67,  80,  90,  100, 110,
                                         125, 150, 175, 200, 250, 300};

}  // namespace

std::span<const int> zoom_levels() {
  return kLevels;
}

int zoom_in(int percent) {
  for (int level : kLevels) {
    if (level > percent) {
      return level;
    }
  }
  return percent > kLevels.back() ? percent : kLevels.back();
}

int zoom_out(int percent) {
  for (auto it = kLevels.rbegin(); it != kLevels.rend(); ++it) {
    if (*it < percent) {
      return *it;
    }
  }
  return percent < kLevels.front() ? percent : kLevels.front();
}

std::optional<int> zoom_level_from(double percent) {
  if (!std::isfinite(percent) || percent < kLevels.front() - 0.5 ||
      percent > kLevels.back() + 0.5) {
    return std::nullopt;
  }
  int nearest = kLevels.front();
  for (int level : kLevels) {
    // The strict compare leaves a tie with the smaller level: 95 gives 90, 120 gives 125.
    if (std::fabs(level - percent) < std::fabs(nearest - percent)) {
      nearest = level;
    }
  }
  return nearest;
}

int ScrollZoom::scrolled(int percent, double delta) {
  // An infinite delta would keep the loops below running forever.
  if (!std::isfinite(delta)) {
    return percent;
  }
  // A change of direction starts afresh rather than paying back what was gathered.
  if ((pending_ < 0) != (delta < 0)) {
    pending_ = 0;
  }
  pending_ += delta;
  // Three deltas of -0.4 from 100 reach about -1.2: one step to 110, with -0.2 kept for the next
  // call.
  while (pending_ <= -1) {
    pending_ += 1;
    percent = zoom_in(percent);
  }
  while (pending_ >= 1) {
    pending_ -= 1;
    percent = zoom_out(percent);
  }
  return percent;
}

}  // namespace vornik
