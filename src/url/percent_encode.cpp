/*
 * Turns each "%" that two hex digits follow into the byte they spell and copies the rest
 * unchanged: "a%2Fb%zz" gives "a/b%zz".
 */
#include "url/percent_encode.hpp"

namespace vornik::url::detail {

std::string decode_percent_bytes(std::string_view input) {
  if (input.find('%') == std::string_view::npos)
    return std::string(input);
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '%' && i + 2 < input.size() && is_hex_digit(input[i + 1]) &&
        is_hex_digit(input[i + 2])) {
      out.push_back(static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2])));
      // Decoded bytes are not scanned again, so "%2541" yields "%41".
      i += 2;
    } else {
      out.push_back(input[i]);
    }
  }
  return out;
}

}  // namespace vornik::url::detail
