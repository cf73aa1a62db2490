/*
 * Finds the engine's processes and measures memory by reading text files under /proc. The engine
 * lookup takes a snapshot of all processes and follows parent links upwards to this one, whereas
 * the tree measurement walks down from a root through lists of children. Processes may end between
 * two reads; their files then yield nothing, and they are skipped or count as 0.
 */
#include "support/process_memory.hpp"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace vornik::testing {
namespace {

struct Stat {
  pid_t parent;
  std::string name;
};

std::map<pid_t, Stat> all_processes() {
  std::map<pid_t, Stat> processes;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) {
    return processes;
  }
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(entry->d_name, &end, 10);
    // Only wholly numeric folder names are processes; entries such as "self" are passed over.
    if (end == entry->d_name || *end != '\0') {
      continue;
    }
    std::ifstream file("/proc/" + std::string(entry->d_name) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // pid (comm) state ppid ...: comm may hold blanks and parentheses, so take the last ')'.
    auto open = text.find('(');
    auto close = text.rfind(')');
    // A process that ended since readdir leaves the text empty, so no parenthesis is found.
    if (open == std::string::npos || close == std::string::npos) {
      continue;
    }
    // For "42 (a) b) S 7 ...", the name is "a) b" and the rest starts with " S 7", giving state S
    // and parent 7.
    std::istringstream rest(text.substr(close + 1));
    char state = 0;
    long parent = 0;
    rest >> state >> parent;
    processes[static_cast<pid_t>(pid)] =
        Stat{static_cast<pid_t>(parent), text.substr(open + 1, close - open - 1)};
  }
  closedir(proc);
  return processes;
}

bool descends_from(pid_t pid, pid_t ancestor, const std::map<pid_t, Stat>& processes) {
  // The limit ends the walk even if the snapshot, not taken at one instant, held a loop of
  // parents. An ancestor more than 16 levels up is not found, and a process does not count as its
  // own descendant.
  for (int depth = 0; depth < 16; ++depth) {
    auto it = processes.find(pid);
    if (it == processes.end()) {
      return false;
    }
    if (it->second.parent == ancestor) {
      return true;
    }
    pid = it->second.parent;
  }
  return false;
}

// The kernel keeps the first 15 bytes of a program's name.
std::vector<pid_t> engine_processes(const std::string& name) {
  auto processes = all_processes();
  std::vector<pid_t> found;
  for (const auto& [pid, stat] : processes) {
    // The callers pass names already cut to 15 bytes, since a longer one would never match.
    if (stat.name.rfind(name, 0) == 0 && descends_from(pid, getpid(), processes)) {
      found.push_back(pid);
    }
  }
  return found;
}

}  // namespace

std::vector<pid_t> web_processes() {
  return engine_processes("WebKitWebProces");
}

std::vector<pid_t> network_processes() {
  return engine_processes("WebKitNetworkPr");
}

void reset_peak(pid_t pid) {
  // Of the commands clear_refs takes, 5 resets the peak that peak_kib reads; call this before the
  // work to be measured.
  std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

namespace {
long status_kib(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The field includes its colon. For "VmRSS:  2048 kB", strtol skips the blanks and stops at
    // the unit, giving 2048.
    if (line.rfind(field, 0) == 0) {
      return std::strtol(line.c_str() + field.size(), nullptr, 10);
    }
  }
  return 0;
}
}  // namespace

long peak_kib(pid_t pid) {
  return status_kib(pid, "VmHWM:");
}

long resident_kib(pid_t pid) {
  return status_kib(pid, "VmRSS:");
}

namespace {
// The root and all below it, from each thread's list of the children it started: far cheaper
// than reading every process of the system, for a tree read many times a second.
std::vector<pid_t> tree_of(pid_t root) {
  std::vector<pid_t> tree = {root};
  // The vector is also the queue: children appended below are visited in turn. It is indexed
  // because push_back may move the elements and invalidate iterators.
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const std::string tasks = "/proc/" + std::to_string(tree[i]) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr) {
      continue;
    }
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') {
        continue;
      }
      // A child is listed only under the thread that started it, so each thread's file has to be
      // read.
      std::ifstream children(tasks + "/" + entry->d_name + "/children");
      for (long child = 0; children >> child;) {
        tree.push_back(static_cast<pid_t>(child));
      }
    }
    closedir(dir);
  }
  return tree;
}
}  // namespace

TreeMemory tree_memory(pid_t root) {
  TreeMemory sum;
  for (pid_t pid : tree_of(root)) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
      // The colon keeps out longer names such as "Pss_Anon:", which would otherwise be added on
      // top of the total.
      if (line.rfind("Rss:", 0) == 0) {
        sum.rss_kib += std::strtol(line.c_str() + 4, nullptr, 10);
      } else if (line.rfind("Pss:", 0) == 0) {
        sum.pss_kib += std::strtol(line.c_str() + 4, nullptr, 10);
      }
    }
  }
  return sum;
}

}  // namespace vornik::testing
