// Decoder throughput on 100 MiB of base64 text, beside GLib and Node on the same text in the
// same run. Each decode goes into a fresh buffer, as a save does.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "commands/base64.hpp"

#ifdef HAVE_GLIB
#include <glib.h>
#endif

namespace {

// Must stay a multiple of 8, since make_text writes eight symbols at a time without checking the
// end.
constexpr std::size_t text_size = std::size_t{100} << 20;
constexpr int rounds = 10;

std::string make_text() {
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // A fixed seed gives the same text on every run.
  std::mt19937_64 random(42);
  std::string text(text_size, 'A');
  for (std::size_t i = 0; i < text.size(); i += 8) {
    std::uint64_t r = random();
    for (std::size_t j = 0; j < 8; ++j) {
      // Each symbol takes six bits, so one draw serves eight symbols with 48 of its 64 bits.
      text[i + j] = alphabet[(r >> (j * 6)) & 63];
    }
  }
  return text;  // a multiple of four symbols, no padding: valid
}

struct Timing {
  double best;
  double median;
};

// Whatever run does is timed, including freeing its buffer. With ten rounds the median is element
// 5 of the sorted times, the upper of the two middle ones.
Timing time_rounds(const std::function<void()>& run) {
  std::vector<double> seconds;
  for (int i = 0; i < rounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    run();
    auto end = std::chrono::steady_clock::now();
    seconds.push_back(std::chrono::duration<double>(end - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return {seconds.front(), seconds[seconds.size() / 2]};
}

void print(const char* who, Timing timing) {
  const double gb = static_cast<double>(text_size) / 1e9;
  std::printf("%-34s %6.2f GB/s best  %6.2f GB/s median  (%.1f ms best)\n", who, gb / timing.best,
              gb / timing.median, timing.best * 1e3);
}

}  // namespace

int main() {
  const std::string text = make_text();
  std::printf("base64 text: %zu bytes (100 MiB), decoded: %zu bytes; GB/s of text\n", text.size(),
              text.size() / 4 * 3);

  // Takes one byte of each buffer decoded in this process and is printed at the end, so the
  // compiler cannot drop the decoding as unused.
  std::size_t sink = 0;
  print("vornik::decode_base64 (fresh)", time_rounds([&] {
          auto decoded = vornik::decode_base64(text);
          if (!decoded) {
            std::abort();
          }
          sink += decoded->data()[decoded->size() / 2];
        }));

#ifdef HAVE_GLIB
  print("GLib g_base64_decode (fresh)", time_rounds([&] {
          gsize length = 0;
          guchar* decoded = g_base64_decode(text.c_str(), &length);
          sink += decoded[length / 2];
          g_free(decoded);
        }));
#else
  std::printf("GLib g_base64_decode: not built (no glib-2.0)\n");
#endif

  const std::string node = NODE_PROGRAM;
  // CMake's find_program leaves a value ending in NOTFOUND when it finds nothing.
  if (node.empty() || node.find("NOTFOUND") != std::string::npos) {
    std::printf("Node Buffer.from(text, 'base64'): node not found\n");
  } else {
    char path[] = "/tmp/vornik-base64-bench-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) {
      std::perror("mkstemp");
      return 1;
    }
    // Only the name is needed, as the stream opens the file again.
    close(fd);
    // The temporary stream closes at the end of this statement, so the text is flushed before Node
    // starts.
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<long>(text.size()));
    const std::string command =
        node + " " + NODE_SCRIPT + " " + path + " " + std::to_string(rounds);
    FILE* pipe = popen(command.c_str(), "r");
    double best = 0;
    double median = 0;
    unsigned long long size = 0;
    // All three numbers must arrive; the two times must be in seconds, as print divides by them.
    if (pipe == nullptr || std::fscanf(pipe, "%lf %lf %llu", &best, &median, &size) != 3) {
      std::printf("Node Buffer.from(text, 'base64'): did not run\n");
    } else {
      print("Node Buffer.from(text,'base64')", {best, median});
    }
    if (pipe != nullptr) {
      pclose(pipe);
    }
    unlink(path);
  }
  std::printf("(checksum %zu)\n", sink);
  return 0;
}
