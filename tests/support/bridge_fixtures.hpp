#pragma once

// Stand-ins for a transport of the core's bridge: a request body held as a text, a message as
// a map of members, and a command handler that records what reaches it.

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/byte_source.hpp"
#include "bridge/message.hpp"
#include "bridge/responder.hpp"
#include "bridge/wire_names.hpp"
#include "shell/shell.hpp"

#include <nlohmann/json.hpp>

namespace vornik::testing {

// A body that hands out at most `step` bytes a read (any amount when 0).
class TextSource final : public bridge::ByteSource {
 public:
  explicit TextSource(std::string text, std::size_t step = 0)
      : text_(std::move(text)), step_(step) {}
  std::optional<std::size_t> read(char* into, std::size_t room) override {
    std::size_t take = std::min(room, text_.size() - at_);
    if (step_ > 0) {
      take = std::min(take, step_);
    }
    std::memcpy(into, text_.data() + at_, take);
    at_ += take;
    return take;
  }
  std::size_t consumed() const { return at_; }

 private:
  std::string text_;
  std::size_t step_;
  std::size_t at_ = 0;
};

// A message's members; records which were read.
class MapMessage final : public bridge::MessageFields {
 public:
  std::map<std::string, std::string> texts_by_key;
  std::map<std::string, shell::Bytes> bytes_by_key;
  std::map<std::string, std::vector<std::string>> lists_by_key;
  std::vector<std::string> read;

  std::optional<std::string> text(const char* key) override {
    read.emplace_back(key);
    auto it = texts_by_key.find(key);
    return it == texts_by_key.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  std::optional<shell::Bytes> bytes(const char* key) override {
    read.emplace_back(key);
    auto it = bytes_by_key.find(key);
    return it == bytes_by_key.end() ? std::nullopt : std::optional<shell::Bytes>(it->second);
  }
  std::optional<std::vector<std::string>> texts(const char* key) override {
    read.emplace_back(key);
    auto it = lists_by_key.find(key);
    return it == lists_by_key.end() ? std::nullopt
                                    : std::optional<std::vector<std::string>>(it->second);
  }
};

// What a responder was finished with: each entry is a text, or nothing for a refusal.
struct Finishes {
  std::vector<std::optional<std::string>> each;
  bridge::Responder responder() {
    return bridge::Responder([this](std::optional<std::string> text) { each.push_back(text); });
  }
};

// A long call as the relay lays it out (see bridge/long_call.hpp).
struct LongCall {
  std::string command;
  std::string href;
  bool bytes = false;
  std::vector<std::string> parts;
  std::string args = "{}";
  std::string places = "[]";
};

// UTF-16 units as the page counts them, for well-formed UTF-8.
inline std::size_t utf16_units(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) {
      count += c >= 0xF0 ? 2 : 1;
    }
  }
  return count;
}

// The call's requests' bodies, with `piece_size` bytes of its body each.
inline std::vector<std::string> cut_into_pieces(const LongCall& call, std::size_t piece_size,
                                                const std::string& transfer) {
  using nlohmann::json;
  json head = {{bridge::kCommandKey, call.command},
               {bridge::kHrefKey, call.href},
               {bridge::kBytesKey, call.bytes}};
  std::string body;
  if (call.bytes) {
    body = call.args;
  } else {
    json lengths = json::array();
    for (const auto& part : call.parts) {
      lengths.push_back(utf16_units(part));
      body += part;
    }
    body += call.args;
    head[bridge::kPartsKey] = lengths;
    head[bridge::kArgsKey] = utf16_units(call.args);
    head[bridge::kPlacesKey] = call.places;
  }
  std::string head_line = head.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
  std::size_t count = std::max<std::size_t>(1, (body.size() + piece_size - 1) / piece_size);
  std::vector<std::string> pieces;
  for (std::size_t seq = 0; seq < count; ++seq) {
    json line = {{bridge::kTransferKey, transfer},
                 {bridge::kSeqKey, seq},
                 {bridge::kLastKey, seq + 1 == count}};
    std::string text = line.dump() + "\n" + (seq == 0 ? head_line : "");
    text += body.substr(std::min(body.size(), seq * piece_size), piece_size);
    pieces.push_back(std::move(text));
  }
  return pieces;
}

}  // namespace vornik::testing
