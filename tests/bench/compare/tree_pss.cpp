// The proportional set size of a process tree, counting a page as shared only among the
// processes of that tree: each physical page present in any of them is split between the
// processes of the tree that map it, and nothing of it goes to processes outside. Plain PSS
// splits shared pages with everything else on the machine that maps them too, which moves with
// whatever else runs. Reads /proc/PID/pagemap, so it needs root.
//
//   vornik_tree_pss PID...   prints "<in-tree KiB> <plain PSS KiB>"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr std::uint64_t kPresent = 1ULL << 63;
constexpr std::uint64_t kFrameMask = (1ULL << 55) - 1;

struct Range {
  std::uint64_t start;
  std::uint64_t end;
};

// The mappings that have any page resident; the rest need no look.
std::vector<Range> resident_ranges(int pid) {
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::vector<Range> ranges;
  std::string line;
  Range current{0, 0};
  while (std::getline(smaps, line)) {
    if (line.rfind("Rss:", 0) == 0) {
      if (std::strtoull(line.c_str() + 4, nullptr, 10) > 0) {
        ranges.push_back(current);
      }
      continue;
    }
    // A mapping's first line: "start-end perms offset ...", in hexadecimal.
    char* end = nullptr;
    std::uint64_t start = std::strtoull(line.c_str(), &end, 16);
    if (end != line.c_str() && *end == '-') {
      current = {start, std::strtoull(end + 1, nullptr, 16)};
    }
  }
  return ranges;
}

long plain_pss_kib(int pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(rollup, line)) {
    if (line.rfind("Pss:", 0) == 0) {
      return std::strtol(line.c_str() + 4, nullptr, 10);
    }
  }
  return 0;
}

// The frames present in one process.
std::vector<std::uint64_t> present_frames(int pid, long page) {
  std::vector<std::uint64_t> frames;
  int fd = open(("/proc/" + std::to_string(pid) + "/pagemap").c_str(), O_RDONLY);
  if (fd < 0) {
    return frames;
  }
  std::vector<std::uint64_t> entries;
  for (const Range& range : resident_ranges(pid)) {
    std::uint64_t pages = (range.end - range.start) / static_cast<std::uint64_t>(page);
    entries.resize(pages);
    ssize_t got = pread(
        fd, entries.data(), pages * sizeof(std::uint64_t),
        static_cast<off_t>(range.start / static_cast<std::uint64_t>(page) * sizeof(std::uint64_t)));
    for (ssize_t i = 0; i < got / static_cast<ssize_t>(sizeof(std::uint64_t)); ++i) {
      if ((entries[static_cast<std::size_t>(i)] & kPresent) != 0) {
        frames.push_back(entries[static_cast<std::size_t>(i)] & kFrameMask);
      }
    }
  }
  close(fd);
  return frames;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PID...\n", argv[0]);
    return 2;
  }
  const long page = sysconf(_SC_PAGESIZE);
  // Split among the tree's processes, a frame adds up to one page of the tree's total however
  // many of them map it: the sum is the tree's distinct frames.
  std::unordered_set<std::uint64_t> frames;
  long plain = 0;
  for (int i = 1; i < argc; ++i) {
    int pid = std::atoi(argv[i]);
    plain += plain_pss_kib(pid);
    for (std::uint64_t frame : present_frames(pid, page)) {
      frames.insert(frame);
    }
  }
  double in_tree = static_cast<double>(frames.size()) * static_cast<double>(page) / 1024.0;
  std::printf("%.0f %ld\n", in_tree, plain);
  return 0;
}
