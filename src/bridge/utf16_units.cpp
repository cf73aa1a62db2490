/*
 * Turns lengths counted in UTF-16 units into byte lengths of UTF-8 text and cuts the text by them.
 * The split measures each count against what is left of the text, so one count that does not fit
 * refuses the whole. Sequence lengths come from lead bytes alone, so the text has to be valid
 * UTF-8 already.
 */
#include "bridge/utf16_units.hpp"

#include <cstdint>
#include <cstring>

namespace vornik::bridge {
namespace {

bool ascii_word(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  // The mask keeps the top bit of each byte, so byte order does not matter.
  return (word & 0x8080808080808080ULL) == 0;
}

}  // namespace

std::optional<std::size_t> utf8_length_of_units(std::string_view text, std::size_t units) {
  const char* data = text.data();
  std::size_t at = 0;
  while (units > 0) {
    // Long runs of ASCII are the common case: eight bytes, eight units at a time.
    while (units >= 8 && at + 8 <= text.size() && ascii_word(data + at)) {
      at += 8;
      units -= 8;
    }
    if (units == 0) {
      break;
    }
    if (at >= text.size()) {
      return std::nullopt;
    }
    auto lead = static_cast<unsigned char>(data[at]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    std::size_t weight = length == 4 ? 2 : 1;
    // One unit left before a four-byte lead stops here: it would cut a surrogate pair.
    if (weight > units || at + length > text.size()) {
      return std::nullopt;
    }
    at += length;
    units -= weight;
  }
  return at;
}

std::optional<std::vector<std::string>> split_units(std::string_view text,
                                                    const std::vector<std::size_t>& units) {
  std::vector<std::string> parts;
  parts.reserve(units.size());
  for (std::size_t count : units) {
    auto length = utf8_length_of_units(text, count);
    if (!length) {
      return std::nullopt;
    }
    parts.emplace_back(text.substr(0, *length));
    text.remove_prefix(*length);
  }
  if (!text.empty()) {
    return std::nullopt;
  }
  return parts;
}

}  // namespace vornik::bridge
