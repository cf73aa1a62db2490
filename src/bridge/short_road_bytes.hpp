#pragma once

// A byte payload on the short road, as bridge_page.js writes it: the page's bytes as base64
// text (the standard alphabet, '=' padding, nothing else), which the relay passes on as it is.

#include <optional>
#include <string_view>

#include "shell/shell.hpp"

namespace vornik::bridge {

// The bytes of the text; nothing for text that is not base64 as the page script writes it: a
// length that is not a multiple of four, a character outside the alphabet (a space, a line
// break, a NUL, the URL-safe '-' and '_'), padding anywhere but at the end, or bits left over
// in the last character.
std::optional<shell::Bytes> decode_short_road_bytes(std::string_view text);

}  // namespace vornik::bridge
