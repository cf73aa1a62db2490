#pragma once

// The one small file in which the window keeps its habits between runs, under the XDG state
// folder in the program's own folder. What it holds and when it is written are the core's
// (KeptStore); this only places it.

#include <memory>
#include <string>

namespace vornik {
class KeptStore;
}

namespace vornik::platform::gtk {

class GKeptFile;

class KeptStateFile {
 public:
  explicit KeptStateFile(std::string application_id);
  ~KeptStateFile();
  KeptStateFile(const KeptStateFile&) = delete;
  KeptStateFile& operator=(const KeptStateFile&) = delete;

  // Placed on first use, once the XDG folders are settled.
  KeptStore& store();

 private:
  std::string application_id_;
  std::unique_ptr<GKeptFile> file_;
  std::unique_ptr<KeptStore> store_;
};

}  // namespace vornik::platform::gtk
