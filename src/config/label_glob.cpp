#include "config/label_glob.hpp"

#include <cstddef>

#include "util/utf8.hpp"

namespace vornik {
namespace {

// The index just past the character that starts at `at`.
std::size_t next_character(std::string_view text, std::size_t at) {
  return at + read_utf8_unit(text, at).length;
}

}  // namespace

bool label_glob_matches(std::string_view pattern, std::string_view label) {
  // Greedy matching that backs up to the latest `*` only: each `*` can absorb whatever the
  // previous one would have, so earlier stars never need revisiting.
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;  // pattern index after the latest `*`
  std::size_t star_text = 0;                  // where that `*` currently stops in the label
  while (t < label.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = ++p;
      star_text = t;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      t = next_character(label, t);
    } else if (p < pattern.size() && pattern[p] == label[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star;
      star_text = next_character(label, star_text);
      t = star_text;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

}  // namespace vornik
