#pragma once

// How a bridge call's arguments travel between the page and the native side. The page sends
// JSON; a long string in it travels beside the JSON instead, as a part, and a small marker
// object stands in its place: the page is spared the escaping and this side the parsing of
// tens of megabytes that never need either.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vornik::shell::gtk {

// What a long call says of itself before its parts: the command, the calling document's
// address, the arguments' JSON and the lengths of the parts in UTF-16 code units, or that the
// rest is a byte payload.
struct CallHead {
  std::string command;
  std::string href;
  std::string args;
  std::vector<std::size_t> parts;
  bool bytes = false;
};

std::optional<CallHead> parse_call_head(const std::string& text);

// The byte length of the first `units` UTF-16 code units of UTF-8 text (a four-byte sequence
// is two units, every other sequence one), or nothing when the text is shorter or `units` ends
// inside a sequence.
std::optional<std::size_t> utf8_length_of_units(std::string_view text, std::size_t units);

// Splits text into parts of the given lengths in UTF-16 code units; the lengths must cover
// the text exactly.
std::optional<std::vector<std::string>> split_parts(std::string_view text,
                                                    const std::vector<std::size_t>& units);

// Puts each part where its marker stands, moving it in. Every part must be used exactly once.
bool put_parts_in_place(nlohmann::json& arguments, std::vector<std::string>& parts);

}  // namespace vornik::shell::gtk
