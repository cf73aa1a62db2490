#pragma once

// Candidate paths for a download: "name.ext", then "name (1).ext", "name (2).ext", ...

#include <cstdint>
#include <string>
#include <string_view>

namespace vornik {

std::string join_path(std::string_view folder, std::string_view name);

struct DownloadCandidate {
  std::string path;
  std::uint64_t number;  // 0 for the plain file name
};

// The candidate of that number, whether or not it is free.
DownloadCandidate download_candidate(std::string_view folder, std::string_view file_name,
                                     std::string_view stem, std::string_view extension,
                                     std::uint64_t number);

// The first candidate from `number` on for which the system reports no status (following
// symbolic links).
DownloadCandidate first_free_candidate(std::string_view folder, std::string_view file_name,
                                       std::string_view stem, std::string_view extension,
                                       std::uint64_t number);

}  // namespace vornik
