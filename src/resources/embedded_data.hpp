#pragma once

// The asset bytes as the build embedded them, before decompression.

#include <string_view>

namespace vornik::resources {

// The start page as one brotli stream (generated at build time).
extern const std::string_view kStartPageStream;

}  // namespace vornik::resources
