/*
 * Checks brotli_decompress against the library's own encoder: what compress produces must come
 * back byte for byte, and input that is not exactly one complete stream must give no value. The
 * text from large_text serves both tests, as a long round trip and as the stream that is cut or
 * extended.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "resources/brotli.hpp"

namespace vornik {
namespace {

std::string compress(const std::string& data) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(data.size()) + 16);
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(
      BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
      reinterpret_cast<const std::uint8_t*>(data.data()), &size, out.data()));
  // The encoder has replaced the capacity in size with the number of bytes written, so the unused
  // tail of out is left behind.
  return std::string(reinterpret_cast<const char*>(out.data()), size);
}

// Larger than the decoder's chunk, and not very compressible, so output comes in many pieces.
std::string large_text() {
  std::string text;
  std::uint32_t state = 12345;
  for (int i = 0; i < 100000; ++i) {
    // The fixed seed and wrapping unsigned arithmetic give the same text on every run.
    state = state * 1103515245u + 12345u;
    text.push_back(static_cast<char>('a' + (state >> 16) % 26));
  }
  return text;
}

TEST(BrotliDecompress, GivesBackWhatWasCompressed) {
  // The explicit length 2 is needed because the literal begins with a NUL, where the one-argument
  // constructor would stop and give an empty string.
  for (const std::string& data : {std::string(), std::string("x"), std::string("\0\xff", 2),
                                  std::string(70000, 'z'), large_text()}) {
    SCOPED_TRACE(data.size());
    EXPECT_EQ(brotli_decompress(compress(data)), data);
  }
}

TEST(BrotliDecompress, RefusesWhatIsNotExactlyOneStream) {
  const std::string stream = compress(large_text());
  struct Case {
    const char* name;
    std::string input;
  };
  const Case cases[] = {
      {"empty", ""},
      {"cut short", stream.substr(0, stream.size() / 2)},
      {"last byte missing", stream.substr(0, stream.size() - 1)},
      {"followed by other bytes", stream + "extra"},
      {"two streams", compress("a") + compress("b")},
      {"not brotli", "<!DOCTYPE html>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(brotli_decompress(c.input).has_value());
  }
}

}  // namespace
}  // namespace vornik
