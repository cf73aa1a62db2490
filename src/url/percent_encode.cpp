#include "url/percent_encode.hpp"

namespace vornik::url::detail {
namespace {

// Length of the well-formed UTF-8 sequence at `bytes[i]`, or 0 when it is ill-formed; `consumed`
// is then the length of the maximal ill-formed subpart to replace.
std::size_t utf8_sequence(std::string_view bytes, std::size_t i, std::size_t& consumed) {
  auto at = [&bytes](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = at(i);
  consumed = 1;
  if (lead < 0x80)
    return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0)
      low = 0xA0;
    if (lead == 0xED)
      high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0)
      low = 0x90;
    if (lead == 0xF4)
      high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= bytes.size())
      return 0;
    const unsigned char b = at(i + k);
    if (b < low || b > high)
      return 0;
    low = 0x80;
    high = 0xBF;
    consumed = k + 1;
  }
  return length;
}

}  // namespace

std::string decode_percent_bytes(std::string_view input) {
  if (input.find('%') == std::string_view::npos)
    return std::string(input);
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '%' && i + 2 < input.size() && is_hex_digit(input[i + 1]) &&
        is_hex_digit(input[i + 2])) {
      out.push_back(static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2])));
      i += 2;
    } else {
      out.push_back(input[i]);
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t consumed = 0;
    const std::size_t length = utf8_sequence(bytes, i, consumed);
    if (length == 0)
      return false;
    i += length;
  }
  return true;
}

std::string replace_invalid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t consumed = 0;
    const std::size_t length = utf8_sequence(bytes, i, consumed);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      i += consumed;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace vornik::url::detail
