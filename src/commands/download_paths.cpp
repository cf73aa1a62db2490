/*
 * Builds numbered candidate paths and probes the file system until one has no status. Nothing is
 * created or reserved here, so a free path is only a snapshot: write_new_download claims it with
 * an exclusive open and, if that finds an entry, resumes from the returned number plus one.
 */
#include "commands/download_paths.hpp"

#include <sys/stat.h>

#include "commands/download_saving.hpp"

namespace vornik {
namespace {

// Any stat failure counts as free, a dangling link or an unreadable folder included; the later
// open then meets the obstacle and reports it or moves on.
bool has_status(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

}  // namespace

std::string join_path(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') {
    path.push_back('/');
  }
  path.append(name);
  return path;
}

DownloadCandidate download_candidate(std::string_view folder, std::string_view file_name,
                                     std::string_view stem, std::string_view extension,
                                     std::uint64_t number) {
  if (number == 0) {
    return {join_path(folder, file_name), 0};
  }
  // Stem "a.tar", extension ".gz" and number 2 give "a.tar (2).gz".
  std::string name(stem);
  name.append(" (").append(std::to_string(number)).append(")").append(extension);
  return {join_path(folder, name), number};
}

DownloadCandidate first_free_candidate(std::string_view folder, std::string_view file_name,
                                       std::string_view stem, std::string_view extension,
                                       std::uint64_t number) {
  for (;; ++number) {
    DownloadCandidate candidate = download_candidate(folder, file_name, stem, extension, number);
    if (!has_status(candidate.path)) {
      return candidate;
    }
  }
}

std::string unique_download_path(std::string_view folder, std::string_view file_name,
                                 std::string_view stem, std::string_view extension) {
  return first_free_candidate(folder, file_name, stem, extension, 0).path;
}

}  // namespace vornik
