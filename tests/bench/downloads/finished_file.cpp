#include "finished_file.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

namespace vornik::bench {

bool holds_only(const std::string& folder, const std::string& name, std::uint64_t size) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    return false;
  }
  int entries = 0;
  bool named = false;
  while (dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
      continue;
    }
    ++entries;
    named = named || name == entry->d_name;
  }
  closedir(dir);
  struct stat info {};
  return entries == 1 && named && stat((folder + "/" + name).c_str(), &info) == 0 &&
         static_cast<std::uint64_t>(info.st_size) == size;
}

}  // namespace vornik::bench
