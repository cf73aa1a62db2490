#pragma once

// The percent-encode sets of https://url.spec.whatwg.org/#percent-encoded-bytes, applied to one
// byte of UTF-8 at a time (every byte of a non-ASCII code point is in every set).

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vornik::url::detail {

enum class EncodeSet {
  C0Control,
  Fragment,
  Query,
  SpecialQuery,
  Path,
  Userinfo,
  Component,
};

namespace encode_table {

// One bit per set for each byte, built at compile time.
inline constexpr std::uint8_t bit(EncodeSet set) {
  return static_cast<std::uint8_t>(1u << static_cast<unsigned>(set));
}

constexpr std::array<std::uint8_t, 256> make() {
  std::array<std::uint8_t, 256> table{};
  auto add = [&table](std::string_view chars, std::initializer_list<EncodeSet> sets) {
    for (char c : chars) {
      for (EncodeSet set : sets)
        table[static_cast<unsigned char>(c)] |= bit(set);
    }
  };
  for (std::size_t b = 0; b < 256; ++b) {
    if (b < 0x20 || b > 0x7E)
      table[b] = 0x7F;  // every set holds the C0 control set
  }
  // https://url.spec.whatwg.org/#fragment-percent-encode-set
  add(" \"<>`", {EncodeSet::Fragment});
  // https://url.spec.whatwg.org/#query-percent-encode-set and the sets built on it.
  add(" \"#<>", {EncodeSet::Query, EncodeSet::SpecialQuery, EncodeSet::Path, EncodeSet::Userinfo,
                 EncodeSet::Component});
  add("'", {EncodeSet::SpecialQuery});
  add("?^`{}", {EncodeSet::Path, EncodeSet::Userinfo, EncodeSet::Component});
  add("/:;=@[\\]|", {EncodeSet::Userinfo, EncodeSet::Component});
  add("$%&+,", {EncodeSet::Component});
  return table;
}

inline constexpr std::array<std::uint8_t, 256> kTable = make();

}  // namespace encode_table

inline bool in_encode_set(unsigned char byte, EncodeSet set) {
  return (encode_table::kTable[byte] & encode_table::bit(set)) != 0;
}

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

}  // namespace vornik::url::detail
