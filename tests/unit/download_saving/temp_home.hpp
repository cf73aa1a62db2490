/*
 * Each TempHome makes its own uniquely named folder and deletes the whole tree when it goes out of
 * scope, so tests do not see each other's files. The helpers below it read and write whole files
 * as raw bytes.
 */
#pragma once

// A temporary home folder with a Downloads folder, and a way to run a save in a child process
// whose changes to mounts or privileges end with it.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/child_process.hpp"
#include "support/fake_services.hpp"

namespace vornik::testing {

class TempHome {
 public:
  TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vornik-home-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so pattern is the real path only after
    // this call.
    if (mkdtemp(pattern.data()) == nullptr) {
      std::abort();
    }
    path_ = pattern;
    std::filesystem::create_directory(downloads());
  }
  ~TempHome() {
    std::error_code ignored;
    // A test may have taken away write permission, without which an ordinary user cannot delete
    // the folder's entries. The error_code overloads report failures without throwing out of the
    // destructor.
    std::filesystem::permissions(downloads(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::string& path() const { return path_; }
  std::string downloads() const { return path_ + "/Downloads"; }
  std::string in_downloads(const std::string& name) const { return downloads() + "/" + name; }

  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(downloads())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::string path_;
};

// A file that cannot be opened reads as empty.
inline std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace vornik::testing
