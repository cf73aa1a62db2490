#pragma once

// Waiting in tests that run GLib's default main context themselves.

#include <chrono>
#include <functional>

namespace vornik::testing {

// Runs the default main context until the predicate holds or the timeout passes.
bool run_until(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Runs the main context for a while (to let things that should not happen have their chance).
void run_for(std::chrono::milliseconds duration);

}  // namespace vornik::testing
