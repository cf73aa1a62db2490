#pragma once

// A process tree's memory, sampled from outside while it runs, and read back for a stretch of
// time: what it had just before, and the most it had during.

#include <glib.h>
#include <sys/types.h>

#include <optional>
#include <vector>

#include "support/process_memory.hpp"

namespace vornik::bench {

// How often a tree is sampled: each sample walks the page tables of every process of the tree
// (some 5 ms for a program and its engine), which must not take a core from what is measured.
constexpr gint64 kSampleEveryUs = 50 * 1000;

struct TreeSample {
  gint64 at_us;  // g_get_real_time(), which other processes' stamps can be set beside
  testing::TreeMemory memory;
};

struct TreeFigures {
  testing::TreeMemory before;
  testing::TreeMemory peak;
};

class TreeSampler {
 public:
  explicit TreeSampler(pid_t root) : root_(root) {}
  // Takes a sample when the last one is at least kSampleEveryUs old.
  void poll();
  // The last sample before `from_us`, and the highest of those taken from it up to the first
  // at or after `to_us` (each sum on its own); nothing when either has no sample.
  std::optional<TreeFigures> figures(gint64 from_us, gint64 to_us) const;

 private:
  pid_t root_;
  gint64 last_us_ = 0;
  std::vector<TreeSample> samples_;
};

}  // namespace vornik::bench
