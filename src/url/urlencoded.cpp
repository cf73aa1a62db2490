#include "url/urlencoded.hpp"

#include "url/percent_encode.hpp"
#include "util/utf8.hpp"

namespace vornik::url {

namespace {

std::string decode_component(std::string_view bytes) {
  std::string replaced(bytes);
  for (char& c : replaced) {
    if (c == '+') {
      c = ' ';
    }
  }
  return utf8_decode_with_replacement(percent_decode(replaced));
}

}  // namespace

// https://url.spec.whatwg.org/#percent-decode
std::string percent_decode(std::string_view input) {
  // 1. Let output be an empty byte sequence.
  std::string output;
  output.reserve(input.size());
  // 2. For each byte byte in input:
  for (std::size_t i = 0; i < input.size(); ++i) {
    const char byte = input[i];
    // 2.1. If byte is not 0x25 (%), then append byte to output.
    // 2.2. Otherwise, if byte is 0x25 (%) and the next two bytes after byte in input are not in
    //      the ranges 0x30 (0) to 0x39 (9), 0x41 (A) to 0x46 (F), and 0x61 (a) to 0x66 (f), all
    //      inclusive, append byte to output.
    if (byte != '%' || i + 2 >= input.size() || !detail::is_hex_digit(input[i + 1]) ||
        !detail::is_hex_digit(input[i + 2])) {
      output.push_back(byte);
      continue;
    }
    // 2.3. Otherwise: let bytePoint be the two bytes after byte in input, decoded, and then
    //      interpreted as hexadecimal number; append a byte whose value is bytePoint to output;
    //      skip the next two bytes in input.
    output.push_back(
        static_cast<char>(detail::hex_value(input[i + 1]) * 16 + detail::hex_value(input[i + 2])));
    i += 2;
  }
  // 3. Return output.
  return output;
}

// https://encoding.spec.whatwg.org/#utf-8-decode-without-bom with the UTF-8 decoder of
// https://encoding.spec.whatwg.org/#utf-8-decoder in replacement error mode.
// NOTE: The decoder emits one U+FFFD for each maximal subpart of an ill-formed sequence, which
// is the rule the shared decoder follows.
std::string utf8_decode_with_replacement(std::string_view bytes) {
  return to_utf8_lossy(bytes);
}

// https://url.spec.whatwg.org/#concept-urlencoded-parser
NameValueList parse_urlencoded(std::string_view input) {
  // 1. Let sequences be the result of splitting input on 0x26 (&).
  // 2. Let output be an initially empty list of name-value tuples.
  NameValueList output;
  // 3. For each byte sequence bytes in sequences:
  std::size_t start = 0;
  while (start <= input.size()) {
    std::size_t end = input.find('&', start);
    if (end == std::string_view::npos) {
      end = input.size();
    }
    const std::string_view bytes = input.substr(start, end - start);
    start = end + 1;
    // 3.1. If bytes is the empty byte sequence, then continue.
    if (bytes.empty()) {
      continue;
    }
    // 3.2. If bytes contains a 0x3D (=), then let name be the bytes from the start of bytes up
    //      to but excluding its first 0x3D (=), and let value be the bytes, if any, after the
    //      first 0x3D (=) up to the end of bytes. If 0x3D (=) is the first byte, then name will
    //      be the empty byte sequence. If it is the last, then value will be the empty byte
    //      sequence.
    // 3.3. Otherwise, let name have the value of bytes and let value be the empty byte sequence.
    const std::size_t equals = bytes.find('=');
    const std::string_view name = bytes.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : bytes.substr(equals + 1);
    // 3.4. Replace any 0x2B (+) in name and value with 0x20 (SP).
    // 3.5. Let nameString and valueString be the result of running UTF-8 decode without BOM on
    //      the percent-decoding of name and value, respectively.
    // 3.6. Append (nameString, valueString) to output.
    output.emplace_back(decode_component(name), decode_component(value));
  }
  // 4. Return output.
  return output;
}

}  // namespace vornik::url
