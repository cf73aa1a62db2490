/*
 * Splits text into well-formed characters and ill-formed runs, and builds the lossy conversion on
 * that split. A unit's length is at least 1 even for bad input, so a loop that advances by it ends
 * and skips no byte.
 */
#include "commands/utf8.hpp"

namespace vornik {
namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

}  // namespace

Utf8Unit read_utf8_unit(std::string_view text, std::size_t offset) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[offset + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    return {lead, 1, true};
  }
  std::size_t length;
  // Only the second byte's range depends on the lead; later bytes always span 0x80 to 0xBF.
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
  char32_t value;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) {
      second_low = 0xA0;  // no overlong forms
    } else if (lead == 0xED) {
      second_high = 0x9F;  // no surrogates
    }
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) {
      second_low = 0x90;
    } else if (lead == 0xF4) {
      second_high = 0x8F;  // nothing above U+10FFFF
    }
  } else {
    // Stray continuation bytes, 0xC0, 0xC1 and anything above 0xF4 cannot start a character.
    return {0, 1, false};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (offset + i >= text.size()) {
      return {0, i, false};
    }
    const unsigned char c = byte(i);
    const unsigned char low = i == 1 ? second_low : 0x80;
    const unsigned char high = i == 1 ? second_high : 0xBF;
    if (c < low || c > high) {
      // The offending byte is left for the next unit: E2 41 gives one ill-formed byte, then "A".
      return {0, i, false};
    }
    // E2 82 AC accumulates 0x2, 0x82, then 0x20AC.
    value = (value << 6) | (c & 0x3F);
  }
  return {value, length, true};
}

std::string to_utf8_lossy(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const Utf8Unit unit = read_utf8_unit(text, i);
    if (unit.well_formed) {
      out.append(text.substr(i, unit.length));
    } else {
      out.append(replacement_character);
    }
    i += unit.length;
  }
  return out;
}

}  // namespace vornik
