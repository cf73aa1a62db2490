// How much of the X screen the programs draw over a while: follows the root window's damage
// (every window's drawing lands in it) for the given seconds and prints the number of damage
// rectangles, the pixels they cover (areas drawn twice count twice), and the largest one. A
// window that draws only what changed damages a small area; one that redraws all of itself
// damages its whole size every time.
//
//   vornik_damage_watch SECONDS [each]   prints "ready", then after SECONDS one line:
//   "rectangles N pixels P largest WxH+X+Y"; with "each", also every rectangle as it comes
//   ("T WxH+X+Y", T in seconds since the start).

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

double now() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 3 && std::strcmp(argv[2], "each") == 0)) {
    std::fprintf(stderr, "usage: %s SECONDS [each]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  int event_base = 0, error_base = 0;
  if (display == nullptr || !XDamageQueryExtension(display, &event_base, &error_base)) {
    std::fprintf(stderr, "no X display with the DAMAGE extension\n");
    return 2;
  }
  Window root = DefaultRootWindow(display);
  Damage damage = XDamageCreate(display, root, XDamageReportRawRectangles);
  XSync(display, False);
  // The damage starts as the whole screen; only what is drawn from now on counts.
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
  }
  std::printf("ready\n");
  std::fflush(stdout);
  const bool each = argc == 3;
  const double started = now();
  const double deadline = started + std::atof(argv[1]);
  long long rectangles = 0, pixels = 0, largest_pixels = -1;
  XRectangle largest{};
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  while (now() < deadline) {
    if (XPending(display) == 0) {
      poll(&connection, 1, 50);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != event_base + XDamageNotify) {
      continue;
    }
    const auto& area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
    const long long covered = static_cast<long long>(area.width) * area.height;
    if (each) {
      std::printf("%.3f %ux%u+%d+%d\n", now() - started, area.width, area.height, area.x, area.y);
    }
    ++rectangles;
    pixels += covered;
    if (covered > largest_pixels) {
      largest_pixels = covered;
      largest = area;
    }
  }
  std::printf("rectangles %lld pixels %lld largest %ux%u+%d+%d\n", rectangles, pixels,
              largest.width, largest.height, largest.x, largest.y);
  XDamageDestroy(display, damage);
  XCloseDisplay(display);
  return 0;
}
