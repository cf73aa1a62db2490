#pragma once

// A request body as the long road reads it: in steps, so that a refused call is never read in
// full.

#include <cstddef>
#include <optional>
#include <string>

namespace vornik::bridge {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `room` bytes into `into`: how many came (0 at the end), or nothing on an error.
  virtual std::optional<std::size_t> read(char* into, std::size_t room) = 0;
};

// The text up to the next line end, starting with what is left in `rest`; what came after the
// line stays in `rest`. Nothing when the source ends first or the line grows beyond `limit`.
std::optional<std::string> read_line(ByteSource& source, std::string& rest, std::size_t limit);

// Appends what is left of the source to `out`, growing it only when its reserved room is used.
bool read_rest(ByteSource& source, std::string& out);

}  // namespace vornik::bridge
