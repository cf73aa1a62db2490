#pragma once

// The page measures its strings in UTF-16 code units; this side holds them as UTF-8.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornik::bridge {

// The byte length of the first `units` UTF-16 code units of UTF-8 text (a four-byte sequence
// is two units, every other sequence one), or nothing when the text is shorter or `units` ends
// inside a sequence.
std::optional<std::size_t> utf8_length_of_units(std::string_view text, std::size_t units);

// Splits text into parts of the given lengths in UTF-16 code units; the lengths must cover
// the text exactly.
std::optional<std::vector<std::string>> split_units(std::string_view text,
                                                    const std::vector<std::size_t>& units);

}  // namespace vornik::bridge
