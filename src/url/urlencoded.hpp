#pragma once

// The application/x-www-form-urlencoded parser of the WHATWG URL Standard.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vornik::url {

using NameValueList = std::vector<std::pair<std::string, std::string>>;

// Splits at '&', skips empty pieces, splits each at the first '=', replaces '+' by a space,
// percent-decodes, and decodes UTF-8 with every invalid sequence replaced by U+FFFD.
NameValueList parse_urlencoded(std::string_view input);

// Percent-decoding of the Standard (bytes in, bytes out; a '%' not followed by two hex digits
// stays as it is).
std::string percent_decode(std::string_view input);

// UTF-8 decode without BOM, replacing each maximal invalid subpart with U+FFFD, re-encoded as
// UTF-8.
std::string utf8_decode_with_replacement(std::string_view bytes);

}  // namespace vornik::url
