#pragma once

// UTF-8 as the Unicode Standard defines it (chapter 3, D92 and table 3-7): no overlong forms, no
// surrogates, nothing past U+10FFFF. Bytes that are not well-formed are read one maximal subpart
// at a time (chapter 3, "U+FFFD Substitution of Maximal Subparts"), which is also how the UTF-8
// decoder of the Encoding Standard (https://encoding.spec.whatwg.org/#utf-8-decoder) splits them.

#include <cstddef>
#include <string>
#include <string_view>

namespace vornik {

inline constexpr std::string_view kReplacementCharacterUtf8 = "\xEF\xBF\xBD";

struct Utf8Unit {
  char32_t code_point;  // meaningful only when well_formed
  std::size_t length;   // bytes taken: the character, or one maximal ill-formed subpart
  bool well_formed;
};

// The unit that starts at `offset` (< text.size()).
Utf8Unit read_utf8_unit(std::string_view text, std::size_t offset);

bool is_valid_utf8(std::string_view text);

// The text with each maximal ill-formed subpart replaced by U+FFFD.
std::string to_utf8_lossy(std::string_view text);

// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace vornik
