#pragma once

// A vector road through the body of a base64 text, for machines that have one. It only ever
// decides "all valid" or "a fault somewhere"; where the fault is and what it is stays the job of
// the plain decoder, so every message is the same whichever road was taken.

#include <cstddef>
#include <cstdint>

namespace vornik::detail {

struct SimdProgress {
  std::size_t groups_done;  // whole groups decoded, from the start
  bool fault;               // a byte outside the alphabet in the block after them
};

// Decodes whole groups of four symbols into three bytes each, as many as it can do in blocks
// of eight while leaving `room` bytes of output space untouched beyond the last group it
// decodes (each block writes up to eight bytes past its own output). Without a vector unit it
// does nothing.
SimdProgress decode_groups_simd(const unsigned char* in, std::size_t groups, std::uint8_t* out,
                                std::size_t room);

}  // namespace vornik::detail
