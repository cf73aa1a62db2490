#pragma once

// The page zoom, in percent of the page's own size: the levels a browser steps through.

#include <optional>
#include <span>

namespace vornik {

inline constexpr int kActualSize = 100;

// From the smallest to the largest.
std::span<const int> zoom_levels();

// The next level above `percent`; at the largest it stays where it is.
int zoom_in(int percent);
// The next level below `percent`; at the smallest it stays where it is.
int zoom_out(int percent);

// A level read back from elsewhere (a file, the engine): the nearest level, or nothing when it
// is no number of a page's size (zero, negative, not finite) or lies beyond the levels.
std::optional<int> zoom_level_from(double percent);

// Ctrl and the scroll wheel: a wheel gives whole steps, a touchpad many small deltas that add
// up to one. Negative deltas (away from the user) zoom in.
class ScrollZoom {
 public:
  // The level after this scroll delta.
  int scrolled(int percent, double delta);

 private:
  double pending_ = 0;
};

}  // namespace vornik
