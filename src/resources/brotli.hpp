#pragma once

// Brotli (RFC 7932) decompression of the assets, which are compressed when the program is built.

#include <optional>
#include <string>
#include <string_view>

namespace vornik {

// The decompressed bytes of one complete brotli stream, or nothing when `stream` is not exactly
// one valid stream (corrupt, cut short, or followed by other bytes).
std::optional<std::string> brotli_decompress(std::string_view stream);

}  // namespace vornik
