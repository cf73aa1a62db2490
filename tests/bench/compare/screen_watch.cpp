// Waits until a colour shows anywhere on the X screen and prints when (CLOCK_MONOTONIC seconds),
// so that a program's "page on screen" is read from what the X server shows, the same way for
// every contender. Watches the root window's damage, which includes every window's drawing, and
// looks only at the damaged areas.
//
//   vornik_screen_watch RRGGBB TIMEOUT_SECONDS   prints "ready", then the time, or exits 1.

#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

#include "root_damage.hpp"

namespace {

// The marker is far larger than this, so a sparse look at a damaged area finds it.
constexpr int kStep = 8;

bool shows(Display* display, Window root, const XRectangle& area, unsigned long wanted) {
  if (area.width == 0 || area.height == 0) {
    return false;
  }
  XImage* image =
      XGetImage(display, root, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
  if (image == nullptr) {
    return false;
  }
  bool found = false;
  for (int y = kStep / 2; y < area.height && !found; y += kStep) {
    for (int x = kStep / 2; x < area.width && !found; x += kStep) {
      found = (XGetPixel(image, x, y) & 0xffffff) == wanted;
    }
  }
  XDestroyImage(image);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s RRGGBB TIMEOUT_SECONDS\n", argv[0]);
    return 2;
  }
  const unsigned long wanted = std::strtoul(argv[1], nullptr, 16);
  const double deadline = vornik::bench::monotonic_seconds() + std::atof(argv[2]);
  vornik::bench::RootDamage damage;
  if (!damage.ok()) {
    return 2;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  while (std::optional<XRectangle> area = damage.next(deadline)) {
    if (shows(damage.display(), damage.root(), *area, wanted)) {
      std::printf("%.6f\n", vornik::bench::monotonic_seconds());
      return 0;
    }
  }
  return 1;
}
