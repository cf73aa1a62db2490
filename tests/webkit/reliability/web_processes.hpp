#pragma once

// The engine's web processes below this process, found in /proc.

#include <sys/types.h>

#include <vector>

namespace vornik::testing {

// Web processes started by this process, at any depth below it (the engine may put a sandbox
// launcher between).
std::vector<pid_t> web_processes();

// Peak resident memory (VmHWM) of a process in KiB, or 0 when it is gone.
long peak_resident_kib(pid_t pid);

}  // namespace vornik::testing
