#include "url/ip_address.hpp"

#include <vector>

#include "url/percent_encode.hpp"

namespace vornik::url::detail {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// https://url.spec.whatwg.org/#ipv4-number-parser. Values past 2^32 are clamped: anything that
// large is a failure for the caller anyway.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  // 1. If input is the empty string, then return failure.
  if (input.empty())
    return std::nullopt;
  // 2-4. The radix follows from a "0x"/"0X" or "0" prefix.
  int radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  // 5. If input is the empty string, then return (0, true).
  if (input.empty())
    return 0;
  // 6-7. Every code point must be a digit of the radix.
  constexpr std::uint64_t kClamp = std::uint64_t{1} << 40;
  std::uint64_t value = 0;
  for (char c : input) {
    int digit = 0;
    if (radix == 16 && is_hex_digit(c)) {
      digit = hex_value(c);
    } else if (radix == 10 && is_digit(c)) {
      digit = c - '0';
    } else if (radix == 8 && c >= '0' && c <= '7') {
      digit = c - '0';
    } else {
      return std::nullopt;
    }
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    if (value > kClamp)
      value = kClamp;
  }
  return value;
}

std::vector<std::string_view> split_on_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = input.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(input.substr(start));
      return parts;
    }
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
}

}  // namespace

bool ends_in_a_number(std::string_view input) {
  // 1-2. The last part, ignoring one trailing empty part.
  if (!input.empty() && input.back() == '.') {
    input.remove_suffix(1);
    if (input.empty())
      return false;
  }
  const std::size_t dot = input.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
  // 4. If last is non-empty and contains only ASCII digits, then return true.
  if (!last.empty()) {
    bool digits = true;
    for (char c : last)
      digits = digits && is_digit(c);
    if (digits)
      return true;
  }
  // 5. If parsing last as an IPv4 number does not return failure, then return true.
  return parse_ipv4_number(last).has_value();
}

std::optional<std::uint32_t> parse_ipv4(std::string_view input) {
  // 1. Let parts be the result of strictly splitting input on U+002E (.).
  std::vector<std::string_view> parts = split_on_dots(input);
  // 2. If the last item in parts is the empty string, remove it (when it is not the only one).
  if (parts.back().empty() && parts.size() > 1)
    parts.pop_back();
  // 3. If parts's size is greater than 4, return failure.
  if (parts.size() > 4)
    return std::nullopt;
  // 4-5. Parse each part.
  std::array<std::uint64_t, 4> numbers{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto number = parse_ipv4_number(parts[i]);
    if (!number)
      return std::nullopt;
    numbers[i] = *number;
  }
  const std::size_t count = parts.size();
  // 7. If any item in numbers but the last is greater than 255, return failure.
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255)
      return std::nullopt;
  }
  // 8. If the last item is greater than or equal to 256^(5 - numbers's size), return failure.
  const std::uint64_t last = numbers[count - 1];
  if (last >= (std::uint64_t{1} << (8 * (5 - count))))
    return std::nullopt;
  // 9-11. Combine.
  std::uint64_t ipv4 = last;
  for (std::size_t i = 0; i + 1 < count; ++i)
    ipv4 += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(ipv4);
}

std::optional<Ipv6Address> parse_ipv6(std::string_view input) {
  // 1-4.
  Ipv6Address address{};
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  std::size_t pointer = 0;
  const std::size_t size = input.size();
  // 5. If c is U+003A (:), then: the remaining must start with another ':'.
  if (pointer < size && input[pointer] == ':') {
    if (pointer + 1 >= size || input[pointer + 1] != ':')
      return std::nullopt;
    pointer += 2;
    ++piece_index;
    compress = piece_index;
  }
  // 6. While c is not the EOF code point:
  while (pointer < size) {
    // 6.1. If pieceIndex is 8, return failure.
    if (piece_index == 8)
      return std::nullopt;
    // 6.2. If c is U+003A (:), then: a second compression is a failure.
    if (input[pointer] == ':') {
      if (compress)
        return std::nullopt;
      ++pointer;
      ++piece_index;
      compress = piece_index;
      continue;
    }
    // 6.3-6.4. Up to four hex digits.
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && pointer < size && is_hex_digit(input[pointer])) {
      value = value * 0x10 + static_cast<unsigned>(hex_value(input[pointer]));
      ++pointer;
      ++length;
    }
    // 6.5. If c is U+002E (.), then: an IPv4 address ends the input.
    if (pointer < size && input[pointer] == '.') {
      // 6.5.1. If length is 0, return failure.
      if (length == 0)
        return std::nullopt;
      // 6.5.2. Decrease pointer by length.
      pointer -= length;
      // 6.5.3. If pieceIndex is greater than 6, return failure.
      if (piece_index > 6)
        return std::nullopt;
      // 6.5.4-6.5.5.
      std::size_t numbers_seen = 0;
      while (pointer < size) {
        int ipv4_piece = -1;
        // 6.5.5.2. A dot is required between numbers.
        if (numbers_seen > 0) {
          if (input[pointer] == '.' && numbers_seen < 4) {
            ++pointer;
          } else {
            return std::nullopt;
          }
        }
        // 6.5.5.3. If c is not an ASCII digit, return failure.
        if (pointer >= size || !is_digit(input[pointer]))
          return std::nullopt;
        // 6.5.5.4. While c is an ASCII digit:
        while (pointer < size && is_digit(input[pointer])) {
          const int number = input[pointer] - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255)
            return std::nullopt;
          ++pointer;
        }
        // 6.5.5.5-6.5.5.6.
        address[piece_index] =
            static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4)
          ++piece_index;
      }
      // 6.5.6. If numbersSeen is not 4, return failure.
      if (numbers_seen != 4)
        return std::nullopt;
      // 6.5.7. Break.
      break;
    }
    // 6.6. Otherwise, if c is U+003A (:):
    if (pointer < size && input[pointer] == ':') {
      ++pointer;
      if (pointer >= size)
        return std::nullopt;
    } else if (pointer < size) {
      // 6.7. Otherwise, if c is not the EOF code point, return failure.
      return std::nullopt;
    }
    // 6.8-6.9.
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  // 7. If compress is non-null, move the pieces after it to the end.
  if (compress) {
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    // 8. Otherwise, if compress is null and pieceIndex is not 8, return failure.
    return std::nullopt;
  }
  return address;
}

void append_ipv4(std::string& out, std::uint32_t address) {
  for (int i = 3; i >= 0; --i) {
    out += std::to_string((address >> (8 * i)) & 0xFF);
    if (i != 0)
      out.push_back('.');
  }
}

void append_ipv6(std::string& out, const Ipv6Address& address) {
  // 2. The first longest run of two or more zero pieces is compressed.
  std::optional<std::size_t> compress;
  std::size_t best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < 8 && address[end] == 0)
      ++end;
    if (end - i > best_length) {
      best_length = end - i;
      compress = i;
    }
    i = end;
  }
  // 3-5.
  static constexpr char kHex[] = "0123456789abcdef";
  bool ignore0 = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore0 && address[i] == 0)
      continue;
    ignore0 = false;
    if (compress && *compress == i) {
      out += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    const std::uint16_t piece = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (piece >> shift) & 0xF;
      if (digit != 0 || started || shift == 0) {
        out.push_back(kHex[digit]);
        started = true;
      }
    }
    if (i != 7)
      out.push_back(':');
  }
}

}  // namespace vornik::url::detail
