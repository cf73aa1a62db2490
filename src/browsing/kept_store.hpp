#pragma once

// The kept state of the window and its file: read once, on first use, and written whole
// whenever what it holds changes. A file that is missing or makes no sense gives the defaults;
// one that cannot be written keeps the state in memory, and the next change tries again.

#include "browsing/kept_state.hpp"
#include "shell/kept_file.hpp"

namespace vornik {

class KeptStore {
 public:
  explicit KeptStore(shell::KeptFile& file) : file_(file) {}
  KeptStore(const KeptStore&) = delete;
  KeptStore& operator=(const KeptStore&) = delete;

  const KeptState& state();
  void keep(const KeptState& state);

 private:
  void load();

  shell::KeptFile& file_;
  bool loaded_ = false;
  KeptState state_;
  // What the file holds, as far as this run knows.
  std::string written_;
};

}  // namespace vornik
