#pragma once

// Writing a download under the first free candidate name without ever replacing an entry.

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace vornik {

// Creates the first free candidate (only if absent, so an entry that appears after the check,
// or a symbolic link of that name, moves it on to the next number) and writes all the bytes.
// Gives the path written, or the text of the failure; a file that fails after its creation, in a
// write or at the close, is removed again.
Result<std::string, std::string> write_new_download(std::string_view folder,
                                                    std::string_view file_name,
                                                    std::string_view stem,
                                                    std::string_view extension,
                                                    std::string_view bytes);

}  // namespace vornik
