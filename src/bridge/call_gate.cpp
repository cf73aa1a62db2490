#include "bridge/call_gate.hpp"

#include <exception>
#include <utility>

namespace vornik::bridge {

Status<std::string> CallGate::check(std::string_view label, std::string_view command,
                                    std::string_view href) const {
  // The one window's web view carries the window's label.
  return access_.check_call(command, label, label, href);
}

void CallGate::run(std::string command, Arguments arguments, shell::Reply::Sink answer) const {
  shell::CommandRequest request{std::move(command), std::move(arguments),
                                shell::AppHandle(services_), shell::Reply(std::move(answer))};
  // No exception may cross back into the engine's callback; the page gets its text instead.
  try {
    if (!handler_ || !handler_(request)) {
      request.reply.reject("Command " + request.command + " not found");
    }
  } catch (const std::exception& error) {
    request.reply.reject(std::string(error.what()));
  } catch (...) {
    request.reply.reject("Command " + request.command + " failed");
  }
  // A handler that kept quiet must not leave the page waiting.
  if (!request.reply.answered()) {
    request.reply.reject("Command " + request.command + " was not answered");
  }
}

}  // namespace vornik::bridge
