// Build-time tool: compress_asset <input> <output> writes <input> as one brotli stream.

#include <brotli/encode.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
  // Wrong usage ends with 2 and a failed step with 1.
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <input> <output>\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  // A failed open shows up here too. An empty input passes, because copying nothing marks contents
  // as failed and not in.
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string data = std::move(contents).str();
  std::vector<std::uint8_t> encoded(BrotliEncoderMaxCompressedSize(data.size()));
  // Goes in as the capacity of the buffer and comes back as the compressed length, which is all
  // that gets written.
  std::size_t encoded_size = encoded.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                             data.size(), reinterpret_cast<const std::uint8_t*>(data.data()),
                             &encoded_size, encoded.data())) {
    std::fprintf(stderr, "cannot compress %s\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(encoded.data()),
            static_cast<std::streamsize>(encoded_size));
  // Closing flushes the buffered bytes, so a write that fails only then is still caught by the
  // test below.
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
