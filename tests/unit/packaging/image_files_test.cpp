/*
 * Checks the PNG, ICNS and ICO writers by taking their output apart again with small readers kept
 * in this test. Generated pixels go through a writer, and the result is split into chunks,
 * inflated and compared with the input. The ICO test runs the same PNG reader on the images inside
 * the container. PNG and ICNS numbers are read big-endian, ICO numbers little-endian. The readers
 * report problems through EXPECT, so they carry on after a mismatch.
 */
#include "resources/tools/image_files.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vornik::image_files {
namespace {

// Each byte is widened before the shift, as a plain byte would become a signed int and could
// overflow at 24 bits. Reading past the end throws through at(). Example: 00 00 01 02 gives 258.
std::uint32_t u32_be(const Bytes& b, std::size_t at) {
  return std::uint32_t{b.at(at)} << 24 | std::uint32_t{b.at(at + 1)} << 16 |
         std::uint32_t{b.at(at + 2)} << 8 | std::uint32_t{b.at(at + 3)};
}

// Returns 32 bits although it reads two bytes, so that u32_le can shift the upper half by 16
// without loss.
std::uint32_t u16_le(const Bytes& b, std::size_t at) {
  return std::uint32_t{b.at(at)} | std::uint32_t{b.at(at + 1)} << 8;
}

std::uint32_t u32_le(const Bytes& b, std::size_t at) {
  return u16_le(b, at) | u16_le(b, at + 2) << 16;
}

struct Chunk {
  std::string type;
  Bytes data;
};

// Splits a PNG file into its chunks, checking the signature and every CRC on the way.
std::vector<Chunk> read_chunks(const Bytes& png) {
  const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), signature);
  std::vector<Chunk> chunks;
  std::size_t at = 8;
  // 12 bytes is the smallest chunk: length, type and CRC of four bytes each, with no data.
  while (at + 12 <= png.size()) {
    const std::uint32_t length = u32_be(png, at);
    Chunk chunk{std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                            png.begin() + static_cast<std::ptrdiff_t>(at + 8)),
                Bytes(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                      png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length))};
    // The CRC covers the type and the data but not the length field, hence the start at +4 and the
    // four extra bytes.
    const uLong crc = crc32(0, png.data() + at + 4, length + 4);
    EXPECT_EQ(u32_be(png, at + 8 + length), crc) << chunk.type;
    chunks.push_back(std::move(chunk));
    // A 13-byte IHDR at offset 8 puts the next chunk at 8 + 12 + 13 = 33.
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size()) << "no bytes after the last chunk";
  return chunks;
}

// The pixels of a PNG as this writer makes it (RGBA, 8 bits, filter 0 on every row).
IconRecord read_png(const Bytes& png) {
  IconRecord image;
  Bytes packed;
  const std::vector<Chunk> chunks = read_chunks(png);
  EXPECT_FALSE(chunks.empty());
  EXPECT_EQ(chunks.front().type, "IHDR");
  EXPECT_EQ(chunks.back().type, "IEND");
  for (const Chunk& chunk : chunks) {
    if (chunk.type == "IHDR") {
      image.width = u32_be(chunk.data, 0);
      image.height = u32_be(chunk.data, 4);
      // After the two sizes come bit depth 8, colour type 6 (RGBA), and zeros for compression,
      // filter method and no interlacing.
      EXPECT_EQ(Bytes(chunk.data.begin() + 8, chunk.data.end()), (Bytes{8, 6, 0, 0, 0}));
    } else if (chunk.type == "IDAT") {
      // IDAT chunks are pieces of one zlib stream, so they are joined before inflating.
      packed.insert(packed.end(), chunk.data.begin(), chunk.data.end());
    }
  }
  // Each row has one filter byte before its pixels: a 3x2 image has rows of 13 bytes, 26 in all.
  const std::size_t row = static_cast<std::size_t>(image.width) * 4 + 1;
  Bytes raw(row * image.height);
  uLongf raw_size = static_cast<uLongf>(raw.size());
  // raw_size goes in as the room available and comes back as the bytes written. Too much data
  // fails the call; too little shows in the size check below.
  EXPECT_EQ(uncompress(raw.data(), &raw_size, packed.data(), static_cast<uLong>(packed.size())),
            Z_OK);
  EXPECT_EQ(raw_size, raw.size());
  for (std::uint32_t y = 0; y < image.height; ++y) {
    // Filter 0 stores pixels unchanged, which is why the row can be copied without undoing a
    // prediction.
    EXPECT_EQ(raw[y * row], 0) << "filter of row " << y;
    image.rgba.insert(image.rgba.end(), raw.begin() + static_cast<std::ptrdiff_t>(y * row + 1),
                      raw.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
  }
  return image;
}

// The i / 5 term keeps the bytes from repeating every 256. Example: byte 40 is 280 + 8 = 288,
// stored as 32.
IconRecord pattern(std::uint32_t width, std::uint32_t height) {
  IconRecord image{{}, width, height};
  for (std::uint32_t i = 0; i < width * height * 4; ++i) {
    image.rgba.push_back(static_cast<std::uint8_t>(i * 7 + i / 5));
  }
  return image;
}

TEST(PngFile, KeepsEveryPixel) {
  const auto check = [](std::uint32_t width, std::uint32_t height) {
    const IconRecord image = pattern(width, height);
    const Result<Bytes, std::string> png = png_file(image);
    ASSERT_TRUE(png.ok()) << png.error();
    const IconRecord back = read_png(png.value());
    EXPECT_EQ(back.width, width);
    EXPECT_EQ(back.height, height);
    EXPECT_EQ(back.rgba, image.rgba);
  };
  // Unequal sides reveal swapped dimensions, and 257 needs more than one byte in the header.
  for (const auto& [width, height] :
       std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 1}, {3, 2}, {32, 32}, {257, 5}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    check(width, height);
  }
}

TEST(PngFile, RefusesRecordsWhoseBytesDoNotMatchTheirSize) {
  IconRecord short_by_one = pattern(4, 4);
  short_by_one.rgba.pop_back();
  // The zero-width record has the zero bytes its size calls for, yet is refused too; the last one
  // has 63 bytes instead of 64.
  for (const IconRecord& image : {IconRecord{}, IconRecord{{}, 0, 4}, short_by_one}) {
    EXPECT_FALSE(png_file(image).ok());
  }
}

TEST(IcnsFile, HoldsTheElementsInOrderWithTheirLengths) {
  // These payloads are not PNG data, and the writer is expected to carry them unchanged.
  const IcnsElement elements[] = {{{'i', 'c', 'p', '4'}, Bytes{1, 2, 3}},
                                  {{'i', 'c', '0', '7'}, Bytes(100, 9)}};
  const Result<Bytes, std::string> icns = icns_file(elements);
  ASSERT_TRUE(icns.ok());
  const Bytes& b = icns.value();
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "icns");
  // Both the file length and the element lengths include their own 8-byte headers: 8 + 11 + 108 =
  // 127 here.
  EXPECT_EQ(u32_be(b, 4), b.size());
  std::size_t at = 8;
  for (const IcnsElement& element : elements) {
    EXPECT_EQ(std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                          b.begin() + static_cast<std::ptrdiff_t>(at + 4)),
              std::string(element.type.begin(), element.type.end()));
    EXPECT_EQ(u32_be(b, at + 4), element.png.size() + 8);
    EXPECT_EQ(Bytes(b.begin() + static_cast<std::ptrdiff_t>(at + 8),
                    b.begin() + static_cast<std::ptrdiff_t>(at + 8 + element.png.size())),
              element.png);
    at += 8 + element.png.size();
  }
  EXPECT_EQ(at, b.size());
}

TEST(IcoFile, DirectoryPointsAtOnePngOfEachImage) {
  const std::vector<IconRecord> images{pattern(16, 16), pattern(48, 48), pattern(256, 256)};
  const Result<Bytes, std::string> ico = ico_file(images);
  ASSERT_TRUE(ico.ok()) << ico.error();
  const Bytes& b = ico.value();
  EXPECT_EQ(u16_le(b, 0), 0u);
  EXPECT_EQ(u16_le(b, 2), 1u);
  ASSERT_EQ(u16_le(b, 4), images.size());
  // A 6-byte header and 16 bytes per entry put the first of three images at 54. Later offsets must
  // follow without gaps.
  std::size_t expected_offset = 6 + 16 * images.size();
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(i);
    const std::size_t entry = 6 + 16 * i;
    // A side has one byte in the directory, so 256 is written as 0 while 48 stays 48.
    EXPECT_EQ(b.at(entry), images[i].width % 256);
    EXPECT_EQ(b.at(entry + 1), images[i].height % 256);
    EXPECT_EQ(u16_le(b, entry + 4), 1u);
    EXPECT_EQ(u16_le(b, entry + 6), 32u);
    const std::uint32_t size = u32_le(b, entry + 8);
    const std::uint32_t offset = u32_le(b, entry + 12);
    EXPECT_EQ(offset, expected_offset);
    const IconRecord back = read_png(Bytes(b.begin() + offset, b.begin() + offset + size));
    EXPECT_EQ(back.rgba, images[i].rgba);
    expected_offset += size;
  }
  EXPECT_EQ(expected_offset, b.size());
}

// No images, a side above 256, and one bad record among good ones each refuse the whole file.
TEST(IcoFile, RefusesWhatTheFormatCannotHold) {
  EXPECT_FALSE(ico_file(std::vector<IconRecord>{}).ok());
  EXPECT_FALSE(ico_file(std::vector<IconRecord>{pattern(257, 1)}).ok());
  EXPECT_FALSE(ico_file(std::vector<IconRecord>{pattern(2, 2), IconRecord{}}).ok());
}

}  // namespace
}  // namespace vornik::image_files
