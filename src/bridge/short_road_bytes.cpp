#include "bridge/short_road_bytes.hpp"

#include "commands/base64.hpp"

namespace vornik::bridge {

std::optional<shell::Bytes> decode_short_road_bytes(std::string_view text) {
  // The commands' own strict decoder: the same text is refused on both roads.
  auto decoded = decode_base64(text);
  if (!decoded) {
    return std::nullopt;
  }
  const ByteBuffer& buffer = decoded.value();
  return shell::Bytes(buffer.data(), buffer.data() + buffer.size());
}

}  // namespace vornik::bridge
