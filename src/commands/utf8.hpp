#pragma once

// Reading UTF-8 one character at a time, with ill-formed bytes kept apart rather than guessed at.

#include <cstddef>
#include <string>
#include <string_view>

namespace vornik {

struct Utf8Unit {
  char32_t code_point;  // meaningful only when well_formed
  std::size_t length;   // bytes taken: the character, or one maximal ill-formed subpart
  bool well_formed;
};

// The unit that starts at `offset` (< text.size()). An ill-formed unit is the longest start of
// a well-formed sequence found there, or one byte (the "maximal subpart" of Unicode chapter 3).
Utf8Unit read_utf8_unit(std::string_view text, std::size_t offset);

// The text with each ill-formed unit replaced by U+FFFD.
std::string to_utf8_lossy(std::string_view text);

}  // namespace vornik
