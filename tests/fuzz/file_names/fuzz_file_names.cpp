// Whatever name a page suggests, the chosen path is one entry directly inside the folder.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands/download_saving.hpp"
#include "commands/file_names.hpp"
#include "util/utf8.hpp"

namespace {

// Runs suggested names through the download naming functions against a real temporary folder that
// already holds some entries. LLVMFuzzerInitialize fills that folder once and registers its
// removal at exit, and folder() shares its path with the rest. For each input the file name is
// checked first, then the path that unique_download_path picks for it. Nothing is created at the
// chosen path, so the folder stays the same from one input to the next.
std::string& folder() {
  static std::string path;
  return path;
}

void touch(const std::string& name) {
  std::FILE* file = std::fopen((folder() + "/" + name).c_str(), "w");
  if (file != nullptr) {
    std::fclose(file);
  }
}

bool is_trimmed_at_front(std::string_view name) {
  vornik::Utf8Unit unit = vornik::read_utf8_unit(name, 0);
  return unit.well_formed &&
         (unit.code_point == 0x20 || unit.code_point == 0xA0 || unit.code_point == 0x3000 ||
          (unit.code_point >= 0x2000 && unit.code_point <= 0x200A));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // mkdtemp writes the final name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char pattern[] = "/tmp/vornik-fuzz-names-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::abort();
  }
  folder() = pattern;
  // A few taken names, so that numbered candidates are reached too.
  for (const char* name : {"download", "download (1)", "a.txt", "a (1).txt", ". (1)", "-"}) {
    touch(name);
  }
  mkdir((folder() + "/dir").c_str(), 0755);
  // The target does not exist, so this name is taken although following it leads nowhere.
  symlink("nowhere", (folder() + "/link").c_str());
  // atexit takes a plain function, so the lambda captures nothing and reads the path through
  // folder(). That static was constructed before this registration, so it is destroyed only after
  // the handler has run.
  std::atexit([] {
    std::string command = "rm -rf '" + folder() + "'";
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "could not remove %s\n", folder().c_str());
    }
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view suggested(reinterpret_cast<const char*>(data), size);
  const std::string cleaned = vornik::sanitize_file_name(suggested);
  const std::string file_name = vornik::download_file_name(suggested);
  const vornik::StemAndExtension parts = vornik::split_file_name(file_name);
  // The empty test comes first, so is_trimmed_at_front always has a first character to read.
  if (file_name.empty() || std::string(parts.stem) + std::string(parts.extension) != file_name ||
      (!parts.extension.empty() && parts.extension[0] != '.') || is_trimmed_at_front(file_name)) {
    std::abort();
  }
  for (char c : file_name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) {
      std::abort();
    }
  }
  // Nothing left that reorders how the name reads.
  for (std::size_t i = 0; i < file_name.size();) {
    const vornik::Utf8Unit unit = vornik::read_utf8_unit(file_name, i);
    const char32_t c = unit.code_point;
    if (unit.well_formed && (c == 0x061C || c == 0x200E || c == 0x200F ||
                             (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))) {
      std::abort();
    }
    i += unit.length;
  }
  const std::string path =
      vornik::unique_download_path(folder(), file_name, parts.stem, parts.extension);
  const std::string prefix = folder() + "/";
  // The prefix ends in a slash, so a sibling folder whose name merely begins the same way does not
  // pass.
  if (path.compare(0, prefix.size(), prefix) != 0) {
    std::abort();
  }
  const std::string_view entry = std::string_view(path).substr(prefix.size());
  // "." and ".." would name the folder itself or its parent, and a NUL would cut the path short in
  // C calls such as the stat below.
  if (entry.empty() || entry == "." || entry == ".." || entry.find('/') != std::string_view::npos ||
      entry.find('\0') != std::string_view::npos) {
    std::abort();
  }
  struct stat status;
  if (stat(path.c_str(), &status) == 0) {
    std::abort();  // the chosen candidate must be free
  }
  return 0;
}
