/*
 * Walks a folder's tree and collects its regular files, ending the walk at the first error in
 * moving on.
 */
#include "web_features/folder_upload.hpp"

#include <filesystem>
#include <system_error>

namespace vornik {

std::vector<std::string> files_under_folder(const std::string& folder) {
  std::vector<std::string> paths;
  std::error_code error;
  std::filesystem::recursive_directory_iterator it(folder, error);
  for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::error_code kind_error;
    // is_regular_file looks at a link's target, so links need their own test.
    if (it->is_regular_file(kind_error) && !it->is_symlink(kind_error)) {
      paths.push_back(it->path().string());
    }
  }
  return paths;
}

}  // namespace vornik
