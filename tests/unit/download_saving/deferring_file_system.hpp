#pragma once

// A real kernel file system (FUSE) served by this process, that takes every write and reports
// an error only when the file is closed, as network file systems and quotas can. It holds one
// flat folder of files and records what became of them. Mounting needs a mount namespace of
// the caller's own and the right to mount FUSE there.

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace vornik::testing {

class DeferringFileSystem {
 public:
  // `error_at_close`: the error number every close answers with, 0 for none.
  explicit DeferringFileSystem(int error_at_close) : error_at_close_(error_at_close) {}
  ~DeferringFileSystem();
  DeferringFileSystem(const DeferringFileSystem&) = delete;
  DeferringFileSystem& operator=(const DeferringFileSystem&) = delete;

  // Mounts it on the folder and starts serving; empty on success, else why not.
  std::string mount_on(const std::string& folder);

  struct File {
    std::size_t bytes_written = 0;
    bool closed = false;
    bool removed = false;
  };
  // Every file ever created, by name.
  std::map<std::string, File> files() const;

 private:
  void serve();
  void answer(const char* request, std::size_t size);
  void reply(std::uint64_t unique, int error, const void* body, std::size_t body_size);

  int error_at_close_;
  int device_ = -1;
  std::string folder_;
  std::thread server_;
  mutable std::mutex mutex_;
  std::map<std::string, File> files_;
  std::map<std::uint64_t, std::string> names_by_node_;
};

}  // namespace vornik::testing
