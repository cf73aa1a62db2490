// Waits until a colour shows anywhere on the X screen and prints when (CLOCK_MONOTONIC seconds),
// so that a program's "page on screen" is read from what the X server shows, the same way for
// every contender. Watches the root window's damage, which includes every window's drawing, and
// looks only at the damaged areas.
//
//   vornik_screen_watch RRGGBB TIMEOUT_SECONDS   prints "ready", then the time, or exits 1.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The marker is far larger than this, so a sparse look at a damaged area finds it.
constexpr int kStep = 8;

double now() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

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
  const double deadline = now() + std::atof(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  int event_base = 0, error_base = 0;
  if (display == nullptr || !XDamageQueryExtension(display, &event_base, &error_base)) {
    std::fprintf(stderr, "no X display with the DAMAGE extension\n");
    return 2;
  }
  Window root = DefaultRootWindow(display);
  Damage damage = XDamageCreate(display, root, XDamageReportRawRectangles);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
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
    const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
    if (shows(display, root, notify.area, wanted)) {
      std::printf("%.6f\n", now());
      XDamageDestroy(display, damage);
      XCloseDisplay(display);
      return 0;
    }
  }
  return 1;
}
