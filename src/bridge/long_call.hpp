#pragma once

// How a long call is laid out on the long road. Each request's body opens with a piece line:
// the transfer's name, the piece's place in it and whether it is the last. The first piece
// then carries the call's head on a line of its own, and the pieces' text after their lines,
// joined in order, is the call's body: the parts and then the arguments' JSON, or the byte
// payload.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornik::bridge {

struct PieceLine {
  std::string transfer;
  std::uint64_t seq = 0;
  bool last = false;
};

// The relay names each transfer with 32 characters.
std::optional<PieceLine> parse_piece_line(std::string_view text);

// All that is checked before the body is read: the command and the calling document's
// address; then the lengths, in UTF-16 code units, of the parts and the arguments' JSON, and
// the parts' places (see arguments.hpp), or that the body is a byte payload.
struct LongCallHead {
  std::string command;
  std::string href;
  bool bytes = false;
  std::vector<std::size_t> parts;
  std::size_t args = 0;
  std::string places;
};

std::optional<LongCallHead> parse_long_call_head(std::string_view text);

}  // namespace vornik::bridge
