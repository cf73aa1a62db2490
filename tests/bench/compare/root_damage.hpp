#pragma once

// The X screen's drawing as the bench tools follow it: the root window's damage, which every
// window's drawing lands in, one raw rectangle at a time.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <cstdio>
#include <ctime>
#include <optional>

namespace vornik::bench {

inline double monotonic_seconds() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

class RootDamage {
 public:
  // Says on standard error and leaves `ok()` false when there is no display with the extension.
  RootDamage() : display_(XOpenDisplay(nullptr)) {
    int error_base = 0;
    if (display_ == nullptr || !XDamageQueryExtension(display_, &event_base_, &error_base)) {
      std::fprintf(stderr, "no X display with the DAMAGE extension\n");
      return;
    }
    root_ = DefaultRootWindow(display_);
    damage_ = XDamageCreate(display_, root_, XDamageReportRawRectangles);
    XSync(display_, False);
  }
  ~RootDamage() {
    if (damage_ != 0) {
      XDamageDestroy(display_, damage_);
    }
    if (display_ != nullptr) {
      XCloseDisplay(display_);
    }
  }
  RootDamage(const RootDamage&) = delete;
  RootDamage& operator=(const RootDamage&) = delete;

  bool ok() const { return damage_ != 0; }
  Display* display() const { return display_; }
  Window root() const { return root_; }

  // Drops what is already waiting (at first, the whole screen).
  void forget_waiting() {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
    }
  }

  // The next damaged area, or none once `deadline` (monotonic seconds) has passed.
  std::optional<XRectangle> next(double deadline) {
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    while (monotonic_seconds() < deadline) {
      if (XPending(display_) == 0) {
        poll(&connection, 1, 50);
        continue;
      }
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == event_base_ + XDamageNotify) {
        return reinterpret_cast<const XDamageNotifyEvent&>(event).area;
      }
    }
    return std::nullopt;
  }

 private:
  Display* display_;
  int event_base_ = 0;
  Window root_ = 0;
  Damage damage_ = 0;
};

}  // namespace vornik::bench
