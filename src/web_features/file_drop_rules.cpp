/*
 * Tells which dropped paths are read and whether their sizes fit, and words the refusal for those
 * left out.
 */
#include "web_features/file_drop_rules.hpp"

namespace vornik {
namespace {

constexpr const char* kOpenQuote = "\u201c";
constexpr const char* kCloseQuote = "\u201d";
constexpr const char* kTooLarge = " too large to drop on the page";

std::string quoted(const std::string& name) {
  return kOpenQuote + name + kCloseQuote;
}

}  // namespace

bool drop_reads(DroppedKind kind) {
  return kind == DroppedKind::RegularFile;
}

bool DropRoom::take(std::uint64_t size) {
  // Comparing before subtracting keeps the unsigned left_ from wrapping. With 10 left, sizes 6, 5
  // and 4 give true, false, true, and nothing is left.
  if (size > left_) {
    return false;
  }
  left_ -= size;
  return true;
}

std::string too_large_to_drop_text(const std::vector<std::string>& names) {
  if (names.size() == 1) {
    return quoted(names.front()) + " is" + kTooLarge;
  }
  std::string text = std::to_string(names.size()) + " files are" + kTooLarge + ":";
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += (i == 0 ? " " : ", ") + quoted(names[i]);
  }
  return text;
}

// The division drops any remainder: 256'999'999 still reads 256 MB.
std::string drop_limit_text(std::uint64_t limit) {
  // In the desktop's own units (a megabyte of a million bytes), whole.
  return "A drop can carry up to " + std::to_string(limit / 1'000'000) + " MB of files.";
}

}  // namespace vornik
