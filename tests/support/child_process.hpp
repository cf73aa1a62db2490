#pragma once

// Running a piece of a test in a forked child, whose changes to the environment, mounts,
// privileges or the process-wide bus connection end with it.

#include <functional>
#include <string>

namespace vornik::testing {

enum class ChildExit {
  at_once,                // _exit: nothing of the parent's state is torn down twice
  through_exit_handlers,  // exit: atexit handlers run, e.g. to stop the servers it started
};

// Runs `body` in a forked child and gives back the text it returned, or "child failed" when the
// child did not end with status 0.
std::string in_child(const std::function<std::string()>& body, ChildExit exit = ChildExit::at_once);

}  // namespace vornik::testing
