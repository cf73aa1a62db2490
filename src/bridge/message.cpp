/*
 * Takes a short call through a fixed order: command and address, access check, arguments, then the
 * gate. Each failure answers and returns, and only the last step gives `answer` away, which keeps
 * it to one use.
 */
#include "bridge/message.hpp"

#include <utility>

#include "bridge/answers.hpp"
#include "bridge/wire_names.hpp"

namespace vornik::bridge {
namespace {

std::optional<Arguments> read_arguments(MessageFields& message) {
  // The presence of this text selects the JSON form. Places and parts are then required, even if
  // empty, and a failure here does not fall back to the byte payload.
  if (auto args = message.text(kArgsKey)) {
    auto places = message.text(kPlacesKey);
    auto parts = message.texts(kPartsKey);
    if (!places || !parts) {
      return std::nullopt;
    }
    auto arguments = assemble_arguments(*args, *places, std::move(*parts));
    if (!arguments) {
      return std::nullopt;
    }
    return Arguments(std::move(*arguments));
  }
  if (auto bytes = message.bytes(kBytesKey)) {
    return Arguments(std::move(*bytes));
  }
  return std::nullopt;
}

}  // namespace

void take_message(const CallGate& gate, std::string_view label, MessageFields& message,
                  shell::Reply::Sink answer) {
  auto command = message.text(kCommandKey);
  auto href = message.text(kHrefKey);
  if (!command || !href) {
    answer(false, std::string(kInvalidMessage));
    return;
  }
  if (auto allowed = gate.check(label, *command, *href); !allowed) {
    answer(false, allowed.error());
    return;
  }
  auto arguments = read_arguments(message);
  if (!arguments) {
    answer(false, std::string(kInvalidMessage));
    return;
  }
  gate.run(std::move(*command), std::move(*arguments), std::move(answer));
}

}  // namespace vornik::bridge
