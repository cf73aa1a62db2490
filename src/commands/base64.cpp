#include "commands/base64.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <optional>

#include "commands/base64_simd.hpp"

namespace vornik {
namespace {

constexpr std::uint8_t not_a_symbol = 0xFF;
constexpr std::uint8_t padding = '=';

constexpr std::array<std::uint8_t, 256> make_values() {
  std::array<std::uint8_t, 256> values{};
  for (auto& value : values) {
    value = not_a_symbol;
  }
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    values[static_cast<std::uint8_t>(alphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return values;
}

constexpr std::array<std::uint8_t, 256> symbol_values = make_values();

// The four positions of a group, each as its share of the little-endian word whose low three
// bytes are the group's output. A byte outside the alphabet sets bit 24 instead, so one test of
// the OR of the four shares checks the whole group.
constexpr std::uint32_t fault_bit = 0x01000000;

template <int position>
constexpr std::array<std::uint32_t, 256> make_shares() {
  std::array<std::uint32_t, 256> shares{};
  for (std::size_t c = 0; c < 256; ++c) {
    std::uint32_t v = symbol_values[c];
    if (v == not_a_symbol) {
      shares[c] = fault_bit;
    } else if constexpr (position == 0) {
      shares[c] = v << 2;
    } else if constexpr (position == 1) {
      shares[c] = (v >> 4) | ((v & 0x0F) << 12);
    } else if constexpr (position == 2) {
      shares[c] = ((v >> 2) << 8) | ((v & 0x03) << 22);
    } else {
      shares[c] = v << 16;
    }
  }
  return shares;
}

constexpr auto share0 = make_shares<0>();
constexpr auto share1 = make_shares<1>();
constexpr auto share2 = make_shares<2>();
constexpr auto share3 = make_shares<3>();

inline std::uint32_t group_word(const unsigned char* in) {
  return share0[in[0]] | share1[in[1]] | share2[in[2]] | share3[in[3]];
}

static_assert(std::endian::native == std::endian::little, "the shares assume little-endian words");

inline void store_word(std::uint8_t* out, std::uint32_t word) {
  std::memcpy(out, &word, 4);
}

bool is_symbol(unsigned char c) {
  return symbol_values[c] != not_a_symbol;
}

Base64Error invalid_symbol(unsigned char symbol, std::size_t offset) {
  return {Base64Error::Kind::InvalidSymbol, symbol, offset};
}

// Decodes whole groups of symbols. Every group but the last of the text is decoded here, so a
// '=' is a fault like any byte outside the alphabet. Stores may write up to `room` bytes past
// the output of the last group. Gives the number of groups known to be valid when a block with
// a fault turns up, or nothing when all are decoded.
std::optional<std::size_t> decode_body(const unsigned char* in, std::size_t groups,
                                       std::uint8_t* out, std::size_t room) {
  const detail::SimdProgress vector = detail::decode_groups_simd(in, groups, out, room);
  if (vector.fault) {
    return vector.groups_done;
  }
  std::size_t i = vector.groups_done;
  for (; i + 4 <= groups; i += 4) {
    const unsigned char* at = in + i * 4;
    std::uint32_t w0 = group_word(at);
    std::uint32_t w1 = group_word(at + 4);
    std::uint32_t w2 = group_word(at + 8);
    std::uint32_t w3 = group_word(at + 12);
    if ((w0 | w1 | w2 | w3) & fault_bit) {
      return i;
    }
    std::uint8_t* to = out + i * 3;
    store_word(to, w0);
    store_word(to + 3, w1);
    store_word(to + 6, w2);
    store_word(to + 9, w3);
  }
  for (; i < groups; ++i) {
    std::uint32_t w = group_word(in + i * 4);
    if (w & fault_bit) {
      return i;
    }
    store_word(out + i * 3, w);
  }
  return std::nullopt;
}

// The slow road, taken only once the body is known to hold a fault: the first one in reading
// order, from where the bytes are known to be good. Inside the body a '=' is as wrong as any
// other byte outside the alphabet.
Base64Error first_body_fault(const unsigned char* in, std::size_t from, std::size_t length) {
  for (std::size_t i = from; i < length; ++i) {
    if (!is_symbol(in[i])) {
      return invalid_symbol(in[i], i);
    }
  }
  // decode_body only gives up on a fault, so this is not reached.
  return invalid_symbol(0, length);
}

}  // namespace

std::string describe(const Base64Error& error) {
  switch (error.kind) {
    case Base64Error::Kind::InvalidSymbol:
      return "Invalid symbol " + std::to_string(error.symbol) + ", offset " +
             std::to_string(error.offset) + ".";
    case Base64Error::Kind::InvalidLength:
      return "Invalid input length: " + std::to_string(error.offset);
    case Base64Error::Kind::InvalidPadding:
      return "Invalid padding";
    case Base64Error::Kind::InvalidLastSymbol:
      return "Invalid last symbol " + std::to_string(error.symbol) + ", offset " +
             std::to_string(error.offset) + ".";
  }
  return {};
}

namespace {

// The whole decoding, into the room that `room()` gives once the text's length is known to
// fit: (length + 3) / 4 * 3 bytes, which may be the text itself. Every store lands before the
// symbols still to be read, and none passes a fault, so the text from the first fault on is
// as it came whichever way it is decoded. Gives the number of bytes.
template <typename Room>
Result<std::size_t, Base64Error> decode_text(const unsigned char* in, std::size_t length,
                                             Room&& room) {
  if (length == 0) {
    return std::size_t{0};
  }

  // A stray byte at the very end (a line break, most often) is named before anything else when
  // it leaves one byte over a whole number of groups.
  if (length % 4 == 1 && !is_symbol(in[length - 1]) && in[length - 1] != padding) {
    return fail(invalid_symbol(in[length - 1], length - 1));
  }

  const std::size_t tail_length = length % 4 == 0 ? 4 : length % 4;
  const std::size_t body_length = length - tail_length;
  const std::size_t body_groups = body_length / 4;

  // The last group, whatever its length, has three bytes of room: the body's stores may spill
  // into them before they are written.
  std::uint8_t* const bytes = room();
  if (auto valid_groups = decode_body(in, body_groups, bytes, 3)) {
    return fail(first_body_fault(in, *valid_groups * 4, body_length));
  }

  // The last group, byte by byte in reading order.
  const unsigned char* tail = in + body_length;
  std::size_t symbols = 0;
  std::size_t pads = 0;
  std::size_t first_pad = 0;
  for (std::size_t i = 0; i < tail_length; ++i) {
    unsigned char c = tail[i];
    if (c == padding) {
      if (i < 2) {
        return fail(invalid_symbol(c, body_length + i));
      }
      if (pads == 0) {
        first_pad = i;
      }
      ++pads;
      continue;
    }
    if (pads > 0) {
      return fail(invalid_symbol(padding, body_length + first_pad));
    }
    if (!is_symbol(c)) {
      return fail(invalid_symbol(c, body_length + i));
    }
    ++symbols;
  }

  // Then the last group as a whole: length, padding, last symbol.
  if (symbols == 1 && pads == 0) {
    return fail(Base64Error{Base64Error::Kind::InvalidLength, 0, length});
  }
  if (symbols + pads != 4) {
    return fail(Base64Error{Base64Error::Kind::InvalidPadding});
  }
  const std::uint32_t last = symbol_values[tail[symbols - 1]];
  const std::uint32_t spare_bits = symbols == 2 ? (last & 0x0F) : symbols == 3 ? (last & 0x03) : 0;
  if (spare_bits != 0) {
    return fail(Base64Error{Base64Error::Kind::InvalidLastSymbol, tail[symbols - 1],
                            body_length + symbols - 1});
  }

  // All of the tail is read before any of its bytes is stored: in place they overlap.
  std::uint32_t v[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < symbols; ++i) {
    v[i] = symbol_values[tail[i]];
  }
  std::uint8_t* out = bytes + body_groups * 3;
  out[0] = static_cast<std::uint8_t>((v[0] << 2) | (v[1] >> 4));
  if (symbols >= 3) {
    out[1] = static_cast<std::uint8_t>(((v[1] & 0x0F) << 4) | (v[2] >> 2));
  }
  if (symbols == 4) {
    out[2] = static_cast<std::uint8_t>(((v[2] & 0x03) << 6) | v[3]);
  }
  return body_groups * 3 + symbols - 1;
}

}  // namespace

Result<ByteBuffer, Base64Error> decode_base64(std::string_view text) {
  ByteBuffer bytes;
  auto decoded = decode_text(reinterpret_cast<const unsigned char*>(text.data()), text.size(), [&] {
    bytes = ByteBuffer((text.size() + 3) / 4 * 3);
    return bytes.data();
  });
  if (!decoded) {
    return fail(decoded.error());
  }
  bytes.shrink_to(decoded.value());
  return bytes;
}

Status<Base64Error> decode_base64_in_place(std::string& text) {
  auto* data = reinterpret_cast<unsigned char*>(text.data());
  auto decoded = decode_text(data, text.size(), [&] { return data; });
  if (!decoded) {
    return fail(decoded.error());
  }
  text.resize(decoded.value());
  return Ok{};
}

}  // namespace vornik
