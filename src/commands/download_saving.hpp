#pragma once

// Saving a file that a page generated into the Downloads folder under a safe, unique name.

#include <string>
#include <string_view>

#include "shell/shell.hpp"
#include "util/result.hpp"

namespace vornik {

// The path of the written file, or the text to reject the page's promise with.
Result<std::string, std::string> save_download(const shell::AppHandle& app, std::string_view name,
                                               std::string_view data);
// The same, decoding the text where it is, with no memory beyond it: `data` then holds the
// bytes, or what is left of the text when it was refused. Letting it go is the caller's, after
// the answer: giving back tens of megabytes takes a while.
Result<std::string, std::string> save_download_in_place(const shell::AppHandle& app,
                                                        std::string_view name, std::string& data);

std::string sanitize_file_name(std::string_view suggested);

std::string unique_download_path(std::string_view folder, std::string_view file_name,
                                 std::string_view stem, std::string_view extension);

}  // namespace vornik
