#pragma once

// Turning a name that a page suggests into a file name that is safe to create in one folder.
// (sanitize_file_name itself is declared in download_saving.hpp.)

#include <string>
#include <string_view>

namespace vornik {

// The name used when nothing is left of the suggested one.
inline constexpr std::string_view fallback_file_name = "download";

// White space removed from both ends (the blanks and spaces of Unicode that are not control
// characters: those were replaced before).
std::string_view trim_file_name(std::string_view name);

// sanitize_file_name, then trimmed, then the fallback when empty.
std::string download_file_name(std::string_view suggested);

struct StemAndExtension {
  std::string_view stem;
  std::string_view extension;  // with its leading '.', or empty
};

// Split at the last '.', unless that '.' is the first character (".profile" has no extension).
StemAndExtension split_file_name(std::string_view file_name);

}  // namespace vornik
