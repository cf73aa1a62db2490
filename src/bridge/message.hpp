#pragma once

// A call that comes as one message (the short road): its members are read one by one, so that
// a refused call is answered before anything of its arguments is read.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/call_gate.hpp"
#include "shell/shell.hpp"

namespace vornik::bridge {

// The members of a message, as the transport reads them. Every text is read with its length,
// so that a NUL is a byte like any other.
class MessageFields {
 public:
  virtual ~MessageFields() = default;
  // A member that is a string.
  virtual std::optional<std::string> text(const char* key) = 0;
  // A member that holds a byte payload.
  virtual std::optional<shell::Bytes> bytes(const char* key) = 0;
  // A member that is an array of strings.
  virtual std::optional<std::vector<std::string>> texts(const char* key) = 0;
};

// Checks the call, reads its arguments and runs it; `answer` is called exactly once.
void take_message(const CallGate& gate, std::string_view label, MessageFields& message,
                  shell::Reply::Sink answer);

}  // namespace vornik::bridge
