/*
 * Turns the two header lines of a long call into structs, all or nothing: a member that is absent
 * or of the wrong JSON type makes the whole line fail. The helpers write to their target only on
 * success, and the parsers chain them with ||, so the first failure ends the reading.
 */
#include "bridge/long_call.hpp"

#include "bridge/bounded_json.hpp"
#include "bridge/wire_names.hpp"

namespace vornik::bridge {
namespace {

constexpr std::size_t kTransferNameLength = 32;

bool take_text(nlohmann::json& object, const char* key, std::string& into) {
  auto member = object.find(key);
  if (member == object.end() || !member->is_string()) {
    return false;
  }
  // The string is moved out of the parsed object, so a key can be taken only once.
  into = std::move(member->get_ref<std::string&>());
  return true;
}

// The parser stores 5 as unsigned, -1 as signed and 5.0 as a float; only the first is accepted, so
// no negative value can wrap into a huge length.
template <typename Number>
bool take_number(const nlohmann::json& object, const char* key, Number& into) {
  auto member = object.find(key);
  if (member == object.end() || !member->is_number_unsigned()) {
    return false;
  }
  into = member->get<Number>();
  return true;
}

bool take_flag(const nlohmann::json& object, const char* key, bool& into) {
  auto member = object.find(key);
  if (member == object.end() || !member->is_boolean()) {
    return false;
  }
  into = member->get<bool>();
  return true;
}

}  // namespace

std::optional<PieceLine> parse_piece_line(std::string_view text) {
  auto json = parse_bounded_json(text);
  PieceLine line;
  if (!json || !json->is_object() || !take_text(*json, kTransferKey, line.transfer) ||
      line.transfer.size() != kTransferNameLength || !take_number(*json, kSeqKey, line.seq) ||
      !take_flag(*json, kLastKey, line.last)) {
    return std::nullopt;
  }
  return line;
}

std::optional<LongCallHead> parse_long_call_head(std::string_view text) {
  auto json = parse_bounded_json(text);
  LongCallHead head;
  if (!json || !json->is_object() || !take_text(*json, kCommandKey, head.command) ||
      !take_text(*json, kHrefKey, head.href) || !take_flag(*json, kBytesKey, head.bytes)) {
    return std::nullopt;
  }
  // A byte payload needs no lengths or places, so those fields keep their defaults.
  if (head.bytes) {
    return head;
  }
  auto parts = json->find(kPartsKey);
  if (parts == json->end() || !parts->is_array() || !take_number(*json, kArgsKey, head.args) ||
      !take_text(*json, kPlacesKey, head.places)) {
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

}  // namespace vornik::bridge
