#pragma once

// The resources the program carries: the local start page and the default window icon.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornik {

struct IconRecord {
  std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel, no padding
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

class AssetStore {
 public:
  // The asset's bytes, decompressed, or nothing for an unknown key.
  virtual std::optional<std::string> lookup(std::string_view key) const = 0;
  virtual std::vector<std::string> keys() const = 0;

 protected:
  ~AssetStore() = default;
};

// The program's asset store (one key, "/index.html").
const AssetStore& embedded_assets();
// The 32 x 32 default window icon.
IconRecord default_window_icon();

}  // namespace vornik
