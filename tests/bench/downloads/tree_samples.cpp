#include "tree_samples.hpp"

#include <algorithm>

namespace vornik::bench {

void TreeSampler::poll() {
  gint64 now = g_get_real_time();
  if (now - last_us_ < kSampleEveryUs) {
    return;
  }
  last_us_ = now;
  samples_.push_back({now, testing::tree_memory(root_)});
}

std::optional<TreeFigures> TreeSampler::figures(gint64 from_us, gint64 to_us) const {
  std::optional<testing::TreeMemory> before;
  std::optional<testing::TreeMemory> peak;
  for (const TreeSample& sample : samples_) {
    if (sample.at_us < from_us) {
      before = sample.memory;
      continue;
    }
    testing::TreeMemory most = peak.value_or(testing::TreeMemory{});
    most.rss_kib = std::max(most.rss_kib, sample.memory.rss_kib);
    most.pss_kib = std::max(most.pss_kib, sample.memory.pss_kib);
    peak = most;
    // The first sample at or after the end closes the stretch, so that one shorter than the
    // sampling step still has one.
    if (sample.at_us >= to_us) {
      break;
    }
  }
  if (!before || !peak) {
    return std::nullopt;
  }
  return TreeFigures{*before, *peak};
}

}  // namespace vornik::bench
