/*
 * Reads UTF-8 one unit at a time, a unit being either a whole character or one ill-formed stretch
 * that is replaced as a whole. The validity check and the lossy copy both step through the text by
 * the unit's length, so they agree on where each unit ends, and since a length is at least 1, both
 * loops finish. Encoding a code point goes the other way and shares no code with them.
 */
#include "util/utf8.hpp"

namespace vornik {

Utf8Unit read_utf8_unit(std::string_view text, std::size_t offset) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[offset + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    return {lead, 1, true};
  }
  std::size_t length;
  // Only the second byte can have a range narrower than 80 to BF, and it is the lead byte that
  // narrows it.
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
  char32_t value;
  // C0 and C1 could only begin overlong forms, so they end up in the last branch and are taken as
  // a single bad byte.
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
      // The bad byte is not counted in the unit, so it is read afresh as the next one: E2 82 41
      // gives a bad unit of length 2, then the letter A.
      return {0, i, false};
    }
    // For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (c & 0x3F);
  }
  return {value, length, true};
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // Fast path: a run of ASCII needs no decoding.
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Unit unit = read_utf8_unit(text, i);
    if (!unit.well_formed) {
      return false;
    }
    i += unit.length;
  }
  return true;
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
      out.append(kReplacementCharacterUtf8);
    }
    i += unit.length;
  }
  return out;
}

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

}  // namespace vornik
