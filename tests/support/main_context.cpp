/*
 * Pumps GLib's default main context by non-blocking iterations, so the deadline is still checked
 * when no event arrives.
 */
#include "support/main_context.hpp"

#include <glib.h>

namespace vornik::testing {

bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    // Sleeps 1 ms only when nothing was dispatched, which avoids a busy loop.
    if (!g_main_context_iteration(nullptr, FALSE)) {
      g_usleep(1000);
    }
  }
  return true;
}

void run_for(std::chrono::milliseconds duration) {
  run_until([] { return false; }, duration);
}

}  // namespace vornik::testing
