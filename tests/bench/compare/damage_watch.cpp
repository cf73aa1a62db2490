// How much of the X screen the programs draw over a while: follows the root window's damage
// (every window's drawing lands in it) for the given seconds and prints the number of damage
// rectangles, the pixels they cover (areas drawn twice count twice), and the largest one. A
// window that draws only what changed damages a small area; one that redraws all of itself
// damages its whole size every time.
//
//   vornik_damage_watch SECONDS [each]   prints "ready", then after SECONDS one line:
//   "rectangles N pixels P largest WxH+X+Y"; with "each", also every rectangle as it comes
//   ("T WxH+X+Y", T in seconds since the start).

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "root_damage.hpp"

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 3 && std::strcmp(argv[2], "each") == 0)) {
    std::fprintf(stderr, "usage: %s SECONDS [each]\n", argv[0]);
    return 2;
  }
  vornik::bench::RootDamage damage;
  if (!damage.ok()) {
    return 2;
  }
  // The damage starts as the whole screen; only what is drawn from now on counts.
  damage.forget_waiting();
  std::printf("ready\n");
  std::fflush(stdout);
  const bool each = argc == 3;
  const double started = vornik::bench::monotonic_seconds();
  const double deadline = started + std::atof(argv[1]);
  long long rectangles = 0, pixels = 0, largest_pixels = -1;
  XRectangle largest{};
  while (std::optional<XRectangle> area = damage.next(deadline)) {
    const long long covered = static_cast<long long>(area->width) * area->height;
    if (each) {
      std::printf("%.3f %ux%u+%d+%d\n", vornik::bench::monotonic_seconds() - started, area->width,
                  area->height, area->x, area->y);
    }
    ++rectangles;
    pixels += covered;
    if (covered > largest_pixels) {
      largest_pixels = covered;
      largest = *area;
    }
  }
  std::printf("rectangles %lld pixels %lld largest %ux%u+%d+%d\n", rectangles, pixels,
              largest.width, largest.height, largest.x, largest.y);
  return 0;
}
