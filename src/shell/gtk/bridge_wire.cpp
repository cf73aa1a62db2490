/*
 * Turns the text of a long call back into arguments in three steps: the head line is parsed, the
 * text after it is cut by the lengths the head gives, and the pieces are moved into the JSON where
 * markers stand. The steps share no state and report bad input by an empty result or false, never
 * by an exception for malformed JSON. A failed placement can leave the arguments and parts half
 * moved, so the caller must discard both.
 */
#include "shell/gtk/bridge_wire.hpp"

#include <cstdint>
#include <cstring>

#include "shell/gtk/bridge_names.hpp"

namespace vornik::shell::gtk {
namespace {

// Tests eight bytes at once by their top bits. The copy through memcpy allows any alignment, and
// the caller must make sure eight bytes are there.
bool ascii_word(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return (word & 0x8080808080808080ULL) == 0;
}

bool put_in_place(nlohmann::json& value, std::vector<std::string>& parts, std::vector<bool>& used) {
  if (value.is_array()) {
    for (auto& element : value) {
      if (!put_in_place(element, parts, used)) {
        return false;
      }
    }
    return true;
  }
  if (!value.is_object()) {
    return true;
  }
  // Only an object whose sole key is the part key is a marker; with a second key beside it, it is
  // walked as ordinary data.
  if (value.size() == 1) {
    auto marker = value.find(kBridgePartKey);
    if (marker != value.end()) {
      if (!marker->is_number_unsigned()) {
        return false;
      }
      auto index = marker->get<std::size_t>();
      if (index >= parts.size() || used[index]) {
        return false;
      }
      used[index] = true;
      // This destroys the marker, so the index had to be copied out first.
      value = std::move(parts[index]);
      return true;
    }
  }
  for (auto& [key, member] : value.items()) {
    if (!put_in_place(member, parts, used)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::size_t> utf8_length_of_units(std::string_view text, std::size_t units) {
  const char* data = text.data();
  std::size_t at = 0;
  while (units > 0) {
    // Long runs of ASCII are the common case: eight bytes, eight units at a time.
    while (units >= 8 && at + 8 <= text.size() && ascii_word(data + at)) {
      at += 8;
      units -= 8;
    }
    if (units == 0) {
      break;
    }
    if (at >= text.size()) {
      return std::nullopt;
    }
    auto lead = static_cast<unsigned char>(data[at]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    std::size_t weight = length == 4 ? 2 : 1;
    // For "a", a four-byte emoji and "b", 3 units give 5 bytes; 2 units fail, since after "a" one
    // unit is left and the emoji needs two.
    if (weight > units || at + length > text.size()) {
      return std::nullopt;
    }
    at += length;
    units -= weight;
  }
  return at;
}

std::optional<std::vector<std::string>> split_parts(std::string_view text,
                                                    const std::vector<std::size_t>& units) {
  std::vector<std::string> parts;
  parts.reserve(units.size());
  for (std::size_t count : units) {
    auto length = utf8_length_of_units(text, count);
    if (!length) {
      return std::nullopt;
    }
    parts.emplace_back(text.substr(0, *length));
    text.remove_prefix(*length);
  }
  // Leftover text means the lengths and the body disagree. With no lengths, only an empty body
  // passes.
  if (!text.empty()) {
    return std::nullopt;
  }
  return parts;
}

std::optional<CallHead> parse_call_head(const std::string& text) {
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) {
    return std::nullopt;
  }
  CallHead head;
  auto take = [&](const char* key, std::string& into) {
    auto member = json.find(key);
    if (member == json.end() || !member->is_string()) {
      return false;
    }
    into = std::move(member->get_ref<std::string&>());
    return true;
  };
  if (!take("cmd", head.command) || !take("href", head.href)) {
    return std::nullopt;
  }
  auto bytes = json.find("bytes");
  auto parts = json.find("parts");
  if (bytes == json.end() || !bytes->is_boolean() || parts == json.end() || !parts->is_array()) {
    return std::nullopt;
  }
  head.bytes = bytes->get<bool>();
  // A byte payload needs no "args", yet "parts" must still be an array.
  if (!head.bytes && !take("args", head.args)) {
    return std::nullopt;
  }
  for (const auto& part : *parts) {
    if (!part.is_number_unsigned()) {
      return std::nullopt;
    }
    head.parts.push_back(part.get<std::size_t>());
  }
  return head;
}

bool put_parts_in_place(nlohmann::json& arguments, std::vector<std::string>& parts) {
  std::vector<bool> used(parts.size(), false);
  if (!put_in_place(arguments, parts, used)) {
    return false;
  }
  // A part without a marker would otherwise be lost silently.
  for (bool was_used : used) {
    if (!was_used) {
      return false;
    }
  }
  return true;
}

}  // namespace vornik::shell::gtk
