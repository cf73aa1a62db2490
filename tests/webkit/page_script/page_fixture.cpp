/*
 * Lets the tests check saved bytes from both sides: a page builds content in JavaScript with
 * makeBytes, and pattern_bytes rebuilds the same content here for comparison. A test calls
 * wait_for_download first and only then lists the folder or reads the file, since neither of those
 * waits. The two generators and the kind names from pattern_name have to change together.
 */
#include "page_fixture.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "support/webkit_helpers.hpp"

namespace vornik::testing {

std::vector<std::string> download_names(const ProgramWindow& program) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(program.downloads().c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") {
        names.push_back(name);
      }
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> file_content(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

bool wait_for_download(const ProgramWindow& program, const std::string& name, std::size_t size) {
  std::string path = program.downloads() + "/" + name;
  bool found = run_until([&] {
    struct stat info {};
    // A missing file or one still growing fails this test, so the wait goes on until the size
    // matches.
    return stat(path.c_str(), &info) == 0 && static_cast<std::size_t>(info.st_size) == size;
  });
  run_for(std::chrono::milliseconds(300));
  return found;
}

std::string pattern_bytes(Pattern pattern, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    // Mixed adds one more for each 2048 bytes: byte 0 is 0 but byte 2048 is 1, so a misplaced
    // chunk shows.
    unsigned value = pattern == Pattern::EveryByte ? i % 256 : (i * 31 + (i >> 11)) % 256;
    bytes[i] = static_cast<char>(value);
  }
  return bytes;
}

const char* pattern_name(Pattern pattern) {
  return pattern == Pattern::EveryByte ? "every" : "mixed";
}

// dataUrl converts 0x8000 bytes at a time because apply passes each byte as an argument, and
// engines limit how many a call may have.
const char* const kMakeBytesScript = R"(
  function makeBytes(kind, size) {
    const bytes = new Uint8Array(size);
    for (let i = 0; i < size; i++) {
      bytes[i] = kind === 'every' ? i % 256 : (i * 31 + Math.floor(i / 2048)) % 256;
    }
    return bytes;
  }
  function dataUrl(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return 'data:application/octet-stream;base64,' + btoa(binary);
  }
)";

std::string js_string(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted + "'";
}

}  // namespace vornik::testing
