/*
 * Packs bytes three at a time into 24 bits and spells them as four base64 letters, padding a short
 * last group.
 */
#pragma once

#include <string>
#include <string_view>

namespace vornik::testing {

inline std::string encode_base64(std::string_view bytes) {
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    unsigned v = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      v = (v << 8) | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0u);
    }
    for (std::size_t j = 0; j < 4; ++j) {
      // A group of n bytes gives n + 1 letters, so "A" becomes "QQ==".
      text += j <= n ? alphabet[(v >> (18 - 6 * j)) & 63] : '=';
    }
  }
  return text;
}

}  // namespace vornik::testing
