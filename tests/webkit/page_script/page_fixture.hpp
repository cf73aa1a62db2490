#pragma once

// What the page script tests share: the program's window, the files that land in its
// Downloads folder, and the bytes the pages generate.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/program_window.hpp"

namespace vornik::testing {

// The files in the Downloads folder, by name, sorted.
std::vector<std::string> download_names(const ProgramWindow& program);
// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> file_content(const std::string& path);
// Waits until the file exists with this size, then a little longer for anything that follows.
bool wait_for_download(const ProgramWindow& program, const std::string& name, std::size_t size);

// Byte patterns that the pages build with makeBytes(kind, size) from kMakeBytesScript.
enum class Pattern { EveryByte, Mixed };
std::string pattern_bytes(Pattern pattern, std::size_t size);
const char* pattern_name(Pattern pattern);
extern const char* const kMakeBytesScript;

// Escapes text for a JavaScript string literal in single quotes.
std::string js_string(const std::string& text);

}  // namespace vornik::testing
