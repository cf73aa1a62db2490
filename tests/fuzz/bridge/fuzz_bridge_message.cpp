// Calls as one message, deep and wide: each is answered exactly once; a refused one is answered
// with its name byte for byte before any of its arguments is read; JSON nested beyond the bound
// is answered "invalid bridge message" and never walked.
//
// Input: a selector byte, a size byte, then the fields separated by 0x01: command, arguments'
// JSON, places, parts. The selector picks the page, drops fields, and nests or widens the
// arguments by the size byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/answers.hpp"
#include "bridge/bounded_json.hpp"
#include "bridge/call_gate.hpp"
#include "bridge/message.hpp"
#include "bridge/wire_names.hpp"
#include "commands/command_handler.hpp"
#include "fuzz_input.hpp"
#include "support/bridge_fixtures.hpp"
#include "support/fake_services.hpp"

namespace {

using nlohmann::json;

using vornik::fuzzing::check;
using vornik::fuzzing::split;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const std::uint8_t selector = data[0];
  const std::size_t amount = data[1];
  auto fields = split(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
  fields.resize(std::max<std::size_t>(fields.size(), 3));
  const std::string& command = fields[0];
  std::string args = fields[1];
  if (selector & 2) {
    // Deep: up to 4 * 255 levels around the page's text.
    args = std::string(amount * 4, '[') + args + std::string(amount * 4, ']');
  }
  if (selector & 4) {
    // Wide: the text many times over as members of one array.
    std::string wide = "[";
    for (std::size_t i = 0; i < amount * 8; ++i) {
      wide += (i > 0 ? "," : "") + args;
    }
    args = wide + "]";
  }
  const auto& context = vornik::testing::test_context();
  const std::string host = context.config.primary_service_host();
  const bool service_page = (selector & 1) == 0;
  const std::string href = (service_page ? "https://" : "http://") + host + "/page";

  vornik::testing::MapMessage message;
  message.texts_by_key[vornik::bridge::kCommandKey] = command;
  message.texts_by_key[vornik::bridge::kHrefKey] = href;
  if ((selector & 8) == 0) {
    message.texts_by_key[vornik::bridge::kArgsKey] = args;
  }
  if ((selector & 16) == 0) {
    message.texts_by_key[vornik::bridge::kPlacesKey] = fields[2];
  }
  message.lists_by_key[vornik::bridge::kPartsKey] =
      std::vector<std::string>(fields.begin() + 3, fields.end());
  if (selector & 32) {
    message.bytes_by_key[vornik::bridge::kBytesKey] = vornik::shell::Bytes(data, data + size);
  }

  vornik::testing::FakeServices services(context);
  vornik::bridge::CallGate gate(services, context.access, vornik::handle_command);
  std::vector<std::pair<bool, json>> answers;
  vornik::bridge::take_message(gate, "main", message, [&](bool resolved, const json& value) {
    answers.emplace_back(resolved, value);
  });
  check(answers.size() == 1);
  const auto& [resolved, value] = answers[0];
  const bool known = command == "open_external" || command == "save_download";
  if (!known || !service_page) {
    check(!resolved && value == json("Command " + command + " not allowed by ACL"));
    check(message.read.size() == 2);
    return 0;
  }
  if ((selector & 8) == 0 && !vornik::bridge::nesting_within_bound(args)) {
    check(!resolved && value == json(std::string(vornik::bridge::kInvalidMessage)));
  }
  // The library's own reading and destruction of deep values, which the bound spares the
  // bridge, must hold too.
  json unbounded = json::parse(args, nullptr, false);
  (void)unbounded;
  return 0;
}
