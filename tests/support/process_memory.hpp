#pragma once

// The engine's web processes below this process, and their memory, read from /proc.

#include <sys/types.h>

#include <vector>

namespace vornik::testing {

// The engine's web processes started by this process (at any depth below it).
std::vector<pid_t> web_processes();
// The engine's network processes started by this process (at any depth below it).
std::vector<pid_t> network_processes();
// Starts the peak of resident memory afresh at what is resident now.
void reset_peak(pid_t pid);
// VmHWM in KiB, or 0 when the process is gone.
long peak_kib(pid_t pid);
// VmRSS in KiB, or 0 when the process is gone.
long resident_kib(pid_t pid);

// What a process and all below it have resident now, added up: Rss (shared pages counted in
// each process that maps them) and Pss (shared pages split with every process that maps them,
// in the tree or not), from smaps_rollup.
struct TreeMemory {
  long rss_kib = 0;
  long pss_kib = 0;
};
TreeMemory tree_memory(pid_t root);

}  // namespace vornik::testing
