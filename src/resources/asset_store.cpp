/*
 * Serves the start page from its embedded brotli stream. Each lookup decompresses it anew and
 * hands out a separate string, and a stream that does not decompress looks to the caller like an
 * unknown key.
 */
#include "resources/brotli.hpp"
#include "resources/embedded_data.hpp"
#include "resources/embedded_resources.hpp"

namespace vornik {
namespace {

constexpr std::string_view kStartPageKey = "/index.html";

class EmbeddedAssets final : public AssetStore {
 public:
  std::optional<std::string> lookup(std::string_view key) const override {
    if (key != kStartPageKey) {
      return std::nullopt;
    }
    return brotli_decompress(resources::kStartPageStream);
  }

  std::vector<std::string> keys() const override { return {std::string(kStartPageKey)}; }
};

}  // namespace

const AssetStore& embedded_assets() {
  static const EmbeddedAssets assets;
  return assets;
}

}  // namespace vornik
