#pragma once

// Strict base64 (standard alphabet, '=' padding required, nothing skipped) with the exact
// fault reports that pages get back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/byte_buffer.hpp"
#include "util/result.hpp"

namespace vornik {

struct Base64Error {
  enum class Kind { InvalidSymbol, InvalidLength, InvalidPadding, InvalidLastSymbol };
  Kind kind;
  std::uint8_t symbol = 0;  // the faulty byte (InvalidSymbol, InvalidLastSymbol)
  std::size_t offset = 0;   // its offset, or the text's length for InvalidLength

  friend bool operator==(const Base64Error&, const Base64Error&) = default;
};

std::string describe(const Base64Error& error);

// The decoded bytes in one buffer of three bytes per group of four characters.
Result<ByteBuffer, Base64Error> decode_base64(std::string_view text);

// The same decoding over the text itself, which then holds the bytes; a text that is refused is
// left as it was from its fault on, and may have changed before it. No memory beyond the text's.
Status<Base64Error> decode_base64_in_place(std::string& text);

}  // namespace vornik
