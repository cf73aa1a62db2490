// One whole save of a 100 MiB download (base64 text in, file on disk): its time, and how far the
// peak memory of the process rises above what it held with the text alone.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "commands/download_saving.hpp"
#include "support/fake_services.hpp"

namespace {

constexpr std::size_t text_size = std::size_t{100} << 20;

std::string make_text() {
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // The fixed seed makes every run save the same bytes.
  std::mt19937_64 random(7);
  std::string text(text_size, 'A');
  for (std::size_t i = 0; i < text.size(); i += 8) {
    std::uint64_t r = random();
    for (std::size_t j = 0; j < 8; ++j) {
      text[i + j] = alphabet[(r >> (j * 6)) & 63];
    }
  }
  return text;
}

// Peak resident memory in KiB since the last reset.
long peak_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      // Skips the six characters of the label; strtol passes over the blanks and stops at the
      // unit.
      return std::strtol(line.c_str() + 6, nullptr, 10);
    }
  }
  return -1;
}

// Writing 5 here makes Linux set the peak back to what is resident now; without it a round would
// still see the highest peak of those before it.
bool reset_peak() {
  return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5");
}

}  // namespace

int main() {
  char pattern[] = "/tmp/vornik-save-bench-XXXXXX";
  // mkdtemp fills in the X's in place, so the pattern must be a writable array.
  if (mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string home = pattern;
  std::filesystem::create_directory(home + "/Downloads");
  vornik::testing::FakeServices services(vornik::testing::test_context());
  services.home = home;

  const std::string text = make_text();
  // Three bytes for four symbols: 104857600 of text decode to 78643200, which is 75 MiB.
  const double decoded_mib = static_cast<double>(text.size() / 4 * 3) / (1 << 20);
  std::printf("save_download of %zu bytes of base64 text (%.0f MiB decoded), file in %s\n",
              text.size(), decoded_mib, home.c_str());

  for (int round = 0; round < 5; ++round) {
    // Reset first, then read: the starting figure already holds the text, so the difference is
    // what saving adds.
    const bool reset = reset_peak();
    const long before = peak_kib();
    const auto start = std::chrono::steady_clock::now();
    auto saved = vornik::save_download(services.handle(), "big.bin", text);
    const auto end = std::chrono::steady_clock::now();
    // Read after the clock has stopped, so it does not count in the time.
    const long after = peak_kib();
    if (!saved) {
      std::printf("failed: %s\n", saved.error().c_str());
      return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(end - start).count();
    // A rise of 77824 KiB prints as 76.0 MiB, or +1.0 MiB beyond the decoded size.
    std::printf(
        "round %d: %7.1f ms  (%.2f GB/s of text)  peak memory above the text: %7.1f MiB "
        "(decoded size %.1f MiB, so %+.1f MiB beyond it)%s\n",
        round, ms, static_cast<double>(text.size()) / 1e9 / (ms / 1e3),
        static_cast<double>(after - before) / 1024, decoded_mib,
        static_cast<double>(after - before) / 1024 - decoded_mib,
        reset ? "" : " [peak could not be reset]");
    // Frees the disk space before the next round.
    std::filesystem::remove(*saved);
  }
  std::filesystem::remove_all(home);
  return 0;
}
