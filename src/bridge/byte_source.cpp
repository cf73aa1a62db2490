#include "bridge/byte_source.hpp"

#include <algorithm>
#include <string_view>

namespace vornik::bridge {
namespace {

constexpr std::size_t kChunk = 1 << 20;

}  // namespace

std::optional<std::string> read_line(ByteSource& source, std::string& rest, std::size_t limit) {
  std::string line;
  auto end = rest.find('\n');
  if (end != std::string::npos) {
    if (end > limit) {
      return std::nullopt;
    }
    line = rest.substr(0, end);
    rest.erase(0, end + 1);
    return line;
  }
  line = std::move(rest);
  rest.clear();
  char buffer[16 * 1024];
  while (line.size() <= limit) {
    auto got = source.read(buffer, sizeof buffer);
    if (!got || *got == 0) {
      return std::nullopt;
    }
    std::string_view chunk(buffer, *got);
    end = chunk.find('\n');
    if (end != std::string_view::npos) {
      line.append(chunk.substr(0, end));
      rest.assign(chunk.substr(end + 1));
      if (line.size() > limit) {
        return std::nullopt;
      }
      return line;
    }
    line.append(chunk);
  }
  return std::nullopt;
}

bool read_rest(ByteSource& source, std::string& out) {
  for (;;) {
    std::size_t size = out.size();
    std::size_t room = out.capacity() - size;
    if (room == 0) {
      // Full as reserved: most often the source has ended, and a small read tells without
      // making the string grow.
      char probe[64 * 1024];
      auto got = source.read(probe, sizeof probe);
      if (!got) {
        return false;
      }
      if (*got == 0) {
        return true;
      }
      out.append(probe, *got);
      continue;
    }
    // Reads of a bounded size: the string's room is zeroed as it is opened.
    room = std::min(room, kChunk);
    out.resize(size + room);
    auto got = source.read(out.data() + size, room);
    if (!got) {
      out.resize(size);
      return false;
    }
    out.resize(size + *got);
    if (*got == 0) {
      return true;
    }
  }
}

}  // namespace vornik::bridge
