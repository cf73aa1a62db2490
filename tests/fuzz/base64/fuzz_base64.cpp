// The fast decoder against a plain one written straight from the rules, and every accepted text
// against its re-encoding (strict base64 has exactly one text for each byte string).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "commands/base64.hpp"

namespace {

// Aborts as soon as decode_base64 and a slow model of it disagree on one input. reference_fault
// gives only the fault it expects, no bytes, so a faulty text is judged by comparing the two
// errors. A text without a fault has to decode, and encode must turn the bytes back into that same
// text.
constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int value_of(unsigned char c) {
  std::size_t at = alphabet.find(static_cast<char>(c));
  return at == std::string_view::npos || c == 0 ? -1 : static_cast<int>(at);
}

std::string encode(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      v = (v << 8) | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0);
    }
    for (std::size_t j = 0; j < 4; ++j) {
      // n bytes fill n + 1 symbols and '=' takes the rest: the single byte 0x66 becomes v =
      // 0x660000, indices 25 and 32, so "Zg==".
      text += j <= n ? alphabet[(v >> (18 - 6 * j)) & 63] : '=';
    }
  }
  return text;
}

using vornik::Base64Error;

// Reads the text in one pass, one byte at a time, as the rules are written.
std::optional<Base64Error> reference_fault(std::string_view text) {
  const std::size_t n = text.size();
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // A lone byte after the last full group is judged before the pass: "!AAA*" is blamed on '*' at
  // 4, not on '!' at 0.
  if (n % 4 == 1 && value_of(at(n - 1)) < 0 && at(n - 1) != '=') {
    return Base64Error{Base64Error::Kind::InvalidSymbol, at(n - 1), n - 1};
  }
  // A full final group counts as the last one: n = 8 and n = 6 both give 4.
  const std::size_t last_start = n == 0 ? 0 : (n % 4 == 0 ? n - 4 : n - n % 4);
  std::optional<std::size_t> first_pad;
  std::size_t symbols_in_last = 0;
  std::size_t pads = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = at(i);
    const bool in_last = i >= last_start;
    if (c == '=') {
      if (!in_last || i - last_start < 2) {
        return Base64Error{Base64Error::Kind::InvalidSymbol, c, i};
      }
      if (!first_pad) {
        first_pad = i;
      }
      ++pads;
      continue;
    }
    // Tested before the byte's own value, so whatever follows padding, the first '=' takes the
    // blame: "AA=A" faults at 2.
    if (first_pad) {
      return Base64Error{Base64Error::Kind::InvalidSymbol, '=', *first_pad};
    }
    if (value_of(c) < 0) {
      return Base64Error{Base64Error::Kind::InvalidSymbol, c, i};
    }
    if (in_last) {
      ++symbols_in_last;
    }
  }
  if (n == 0) {
    return std::nullopt;
  }
  if (symbols_in_last == 1 && pads == 0) {
    return Base64Error{Base64Error::Kind::InvalidLength, 0, n};
  }
  if (symbols_in_last + pads != 4) {
    return Base64Error{Base64Error::Kind::InvalidPadding};
  }
  const std::size_t last = last_start + symbols_in_last - 1;
  const int v = value_of(at(last));
  // Two symbols carry 12 bits for one byte and three carry 18 for two bytes; the 4 or 2 spare low
  // bits must be zero. "Zh==" has h = 33, and 33 & 15 = 1, so it faults at 1.
  const int mask = symbols_in_last == 2 ? 0x0F : symbols_in_last == 3 ? 0x03 : 0;
  if ((v & mask) != 0) {
    return Base64Error{Base64Error::Kind::InvalidLastSymbol, at(last), last};
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto decoded = vornik::decode_base64(text);
  const std::optional<Base64Error> expected = reference_fault(text);
  if (expected) {
    if (decoded.ok() || !(decoded.error() == *expected)) {
      std::abort();
    }
    return 0;
  }
  if (!decoded.ok() || encode(decoded->view()) != text) {
    std::abort();
  }
  return 0;
}
