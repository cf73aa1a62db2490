/*
 * Builds PNG, ICNS and ICO files in memory as byte vectors. The small put functions append
 * integers in the byte order each format wants, big-endian for PNG and ICNS and little-endian for
 * ICO. ico_file encodes its images itself through png_file, while icns_file takes finished PNG
 * bytes and does not look into them. The first problem ends the work with an error text, so a
 * caller gets no partial file.
 */
#include "resources/tools/image_files.hpp"

#include <zlib.h>

#include <limits>

namespace vornik::image_files {
namespace {

void put_u32_be(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 24));
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

void put_u16_le(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Low half first, so 0x01020304 becomes the bytes 04 03 02 01.
void put_u32_le(Bytes& out, std::uint32_t value) {
  put_u16_le(out, static_cast<std::uint16_t>(value));
  put_u16_le(out, static_cast<std::uint16_t>(value >> 16));
}

// The length field counts the data alone, but the checksum covers type and data, so the start of
// the type is remembered. With no data, as for IEND, the chunk is 12 bytes: length, type and
// checksum.
void put_chunk(Bytes& out, const char (&type)[5], const Bytes& data) {
  put_u32_be(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t type_at = out.size();
  // Four letters, without the terminating zero of the literal.
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + type_at, static_cast<uInt>(out.size() - type_at));
  put_u32_be(out, static_cast<std::uint32_t>(crc));
}

bool fits_u32(std::size_t size) {
  return size <= std::numeric_limits<std::uint32_t>::max();
}

}  // namespace

Result<Bytes, std::string> png_file(const IconRecord& image) {
  const std::size_t row_bytes = static_cast<std::size_t>(image.width) * 4;
  // The row copies below rely on this test, as a shorter pixel vector would be read past its end.
  // A 32 x 32 image must bring 4096 bytes.
  if (image.width == 0 || image.height == 0 || image.rgba.size() != row_bytes * image.height) {
    return fail(std::string("the image is empty or its pixel bytes do not match its size"));
  }
  // Each row is preceded by its filter type; 0 (none) keeps the writer trivially correct.
  Bytes raw;
  raw.reserve((row_bytes + 1) * image.height);
  for (std::uint32_t row = 0; row < image.height; ++row) {
    raw.push_back(0);
    const auto begin = image.rgba.begin() + static_cast<std::ptrdiff_t>(row * row_bytes);
    raw.insert(raw.end(), begin, begin + static_cast<std::ptrdiff_t>(row_bytes));
  }
  if (!fits_u32(raw.size())) {
    return fail(std::string("the image is too large"));
  }
  // Starts as zlib's worst case, which sizes the buffer, and comes back as the real length, to
  // which the buffer is then cut.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    return fail(std::string("zlib could not compress the image"));
  }
  packed.resize(packed_size);

  Bytes header;
  put_u32_be(header, image.width);
  put_u32_be(header, image.height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive, progressive

  Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  put_chunk(out, "IHDR", header);
  put_chunk(out, "IDAT", packed);
  put_chunk(out, "IEND", {});
  return out;
}

Result<Bytes, std::string> icns_file(std::span<const IcnsElement> elements) {
  Bytes body;
  for (const IcnsElement& element : elements) {
    // An element's length includes its own 8-byte header, so a PNG of 1000 bytes is recorded as
    // 1008. The file header follows the same rule.
    if (!fits_u32(element.png.size() + 8)) {
      return fail(std::string("an icon image is too large"));
    }
    body.insert(body.end(), element.type.begin(), element.type.end());
    put_u32_be(body, static_cast<std::uint32_t>(element.png.size() + 8));
    body.insert(body.end(), element.png.begin(), element.png.end());
  }
  if (!fits_u32(body.size() + 8)) {
    return fail(std::string("the icon set is too large"));
  }
  Bytes out{'i', 'c', 'n', 's'};
  put_u32_be(out, static_cast<std::uint32_t>(body.size() + 8));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Result<Bytes, std::string> ico_file(std::span<const IconRecord> images) {
  if (images.empty() || images.size() > std::numeric_limits<std::uint16_t>::max()) {
    return fail(std::string("an icon file holds from 1 to 65535 images"));
  }
  // Encoded before anything is written, because the directory comes ahead of the images and needs
  // their lengths.
  std::vector<Bytes> pngs;
  for (const IconRecord& image : images) {
    // The directory has one byte for each side. As png_file refuses a side of 0, a 0 written there
    // can only mean 256.
    if (image.width > 256 || image.height > 256) {
      return fail(std::string("an icon file holds images of at most 256 pixels a side"));
    }
    Result<Bytes, std::string> png = png_file(image);
    if (!png) {
      return fail(std::move(png).error());
    }
    pngs.push_back(std::move(png).value());
  }
  Bytes out;
  put_u16_le(out, 0);  // reserved
  put_u16_le(out, 1);  // icon, not cursor
  put_u16_le(out, static_cast<std::uint16_t>(images.size()));
  // The first image follows the 6-byte header and one 16-byte entry per image; with six images it
  // starts at 6 + 96 = 102.
  std::size_t offset = 6 + 16 * images.size();
  for (std::size_t i = 0; i < images.size(); ++i) {
    // When the end of the image fits in 32 bits, so do its offset and its length, which are both
    // cast below.
    if (!fits_u32(offset + pngs[i].size())) {
      return fail(std::string("the icon file is too large"));
    }
    // A side of 256 is written as 0.
    out.push_back(static_cast<std::uint8_t>(images[i].width % 256));
    out.push_back(static_cast<std::uint8_t>(images[i].height % 256));
    out.push_back(0);     // no palette
    out.push_back(0);     // reserved
    put_u16_le(out, 1);   // colour planes
    put_u16_le(out, 32);  // bits per pixel
    put_u32_le(out, static_cast<std::uint32_t>(pngs[i].size()));
    put_u32_le(out, static_cast<std::uint32_t>(offset));
    offset += pngs[i].size();
  }
  // Must keep the order of the directory loop, since the offsets were added up in that order.
  for (const Bytes& png : pngs) {
    out.insert(out.end(), png.begin(), png.end());
  }
  return out;
}

}  // namespace vornik::image_files
