#pragma once

// The percent-encode sets of https://url.spec.whatwg.org/#percent-encoded-bytes, applied to one
// byte of UTF-8 at a time (every byte of a non-ASCII code point is in every set).

#include <string>
#include <string_view>

namespace vornik::url::detail {

enum class EncodeSet {
  kC0Control,
  kFragment,
  kQuery,
  kSpecialQuery,
  kPath,
  kUserinfo,
  kComponent,
};

bool in_encode_set(unsigned char byte, EncodeSet set);

inline void append_percent_encoded(std::string& out, unsigned char byte, EncodeSet set) {
  if (!in_encode_set(byte, set)) {
    out.push_back(static_cast<char>(byte));
    return;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0xF]);
}

inline void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set) {
  for (char c : bytes)
    append_percent_encoded(out, static_cast<unsigned char>(c), set);
}

inline bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline int hex_value(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return c - 'A' + 10;
}

// Percent-decoding of a byte sequence: "%" followed by two hex digits becomes that byte.
std::string decode_percent_bytes(std::string_view input);

// Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// `bytes` with each maximal ill-formed UTF-8 subpart replaced by U+FFFD.
std::string replace_invalid_utf8(std::string_view bytes);

}  // namespace vornik::url::detail
