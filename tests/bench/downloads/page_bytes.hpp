#pragma once

// What a bench page saves: bytes it makes itself, incompressible, so that no layer of the road
// can make the file smaller than its size.

#include <cstdint>
#include <string>

namespace vornik::bench {

// Statements that leave a Uint8Array of `size` bytes in `bytes`.
inline std::string page_bytes_script(std::uint64_t size) {
  return "const size = " + std::to_string(size) +
         ";"
         "const bytes = new Uint8Array(size);"
         "let x = 2463534242;"
         "for (let i = 0; i < size; i += 4) {"
         "  x ^= x << 13; x ^= x >>> 17; x ^= x << 5;"
         "  bytes[i] = x; bytes[i + 1] = x >>> 8; bytes[i + 2] = x >>> 16;"
         "  bytes[i + 3] = x >>> 24;"
         "}";
}

}  // namespace vornik::bench
