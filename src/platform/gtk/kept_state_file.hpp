#pragma once

// The one small file in which the window keeps its habits between runs, under the XDG state
// folder in the program's own folder. Read once; written whole and atomically whenever what it
// holds changes. A file that cannot be read gives the defaults, one that cannot be written is
// left as it was: either way only the setting is lost.

#include <memory>
#include <string>

namespace vornik {
struct KeptState;
}

namespace vornik::platform::gtk {

class KeptStateFile {
 public:
  explicit KeptStateFile(std::string application_id);
  ~KeptStateFile();
  KeptStateFile(const KeptStateFile&) = delete;
  KeptStateFile& operator=(const KeptStateFile&) = delete;

  const KeptState& state();
  // Keeps the new state and writes it when it differs from what the file holds.
  void keep(const KeptState& state);

  std::string path() const;

 private:
  void load();

  std::string application_id_;
  std::unique_ptr<KeptState> state_;  // once loaded
  std::string written_;
};

}  // namespace vornik::platform::gtk
