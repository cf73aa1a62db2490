#pragma once

// main() for tests whose process must be set up before it has threads: a private display, a
// session bus, a temporary home, other mounts, then GTK. The environment is not safe to change
// once GLib's threads may read it, and GLib keeps much of what it read, so each test runs in a
// process of its own, set up afresh. ctest starts a process a test already; a run of several
// tests forks a child a test, from this process while it still has one thread.

#include <functional>

namespace vornik::testing {

int run_tests_one_per_process(int argc, char** argv, const std::function<void()>& set_up);

}  // namespace vornik::testing
