#pragma once

// Writers for the icon files the packages carry: PNG, and the ICNS and ICO containers, both of
// which hold PNG images.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "resources/embedded_resources.hpp"
#include "util/result.hpp"

namespace vornik::image_files {

using Bytes = std::vector<std::uint8_t>;

// An 8-bit RGBA PNG of `image` (straight alpha, no interlacing).
Result<Bytes, std::string> png_file(const IconRecord& image);

struct IcnsElement {
  std::array<char, 4> type;  // the element's OSType, for example "ic07" for 128 px
  Bytes png;
};

// An ICNS container of the elements in the given order.
Result<Bytes, std::string> icns_file(std::span<const IcnsElement> elements);

// An ICO container with one PNG image of each record (sides from 1 to 256 pixels).
Result<Bytes, std::string> ico_file(std::span<const IconRecord> images);

}  // namespace vornik::image_files
