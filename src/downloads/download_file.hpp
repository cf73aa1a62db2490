#pragma once

// The file of a download that the engine writes as its bytes arrive: written under a hidden
// name of its own in the Downloads folder, then given the first free name beside the others
// ("report (1).pdf") without ever replacing an entry; never a partial file left behind.

#include <string>
#include <string_view>

#include "downloads/download_problem.hpp"
#include "util/result.hpp"

namespace vornik {

// The Downloads folder under `home`.
std::string downloads_folder(std::string_view home);

// Checks that the folder can take a file (it exists, following symbolic links, is a folder and
// is writable) and gives a hidden path in it that does not exist yet, for the engine to create.
Result<std::string, DownloadProblem> partial_download_path(std::string_view folder);

// Gives the written partial file the first free name for `file_name` in the folder (link, so
// that nothing is ever replaced; EEXIST moves on to the next number) and removes the partial
// name. Gives the final path; on failure the partial file is removed.
Result<std::string, DownloadProblem> place_download(const std::string& partial,
                                                    std::string_view folder,
                                                    std::string_view file_name);

// Removes what a failed or cancelled download left. Nothing when there is nothing.
void discard_partial_download(const std::string& partial);

// Why writing into the folder failed, from the system's error number.
DownloadProblem problem_of_os_error(int error_number);

// After the engine failed to write: why, as far as the folder tells (full, read-only, gone).
DownloadProblem problem_of_folder(std::string_view folder);

}  // namespace vornik
