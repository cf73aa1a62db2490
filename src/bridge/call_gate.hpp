#pragma once

// The access check and the dispatch of an allowed call to the command handler. Both roads of
// the bridge check a call here before they read its arguments, and run it here after.

#include <string>
#include <string_view>

#include "bridge/arguments.hpp"
#include "config/access_table.hpp"
#include "shell/shell.hpp"
#include "util/result.hpp"

namespace vornik::bridge {

class CallGate {
 public:
  CallGate(shell::Services& services, const AccessTable& access, shell::CommandHandler handler)
      : services_(services), access_(access), handler_(std::move(handler)) {}

  // Whether the document at `href` in the window and web view with this label may call the
  // command; the refusal text when not. The name is compared and quoted byte for byte.
  Status<std::string> check(std::string_view label, std::string_view command,
                            std::string_view href) const;

  // Runs a call that passed the check. `answer` is called exactly once, whatever the handler
  // does.
  void run(std::string command, Arguments arguments, shell::Reply::Sink answer) const;

 private:
  shell::Services& services_;
  const AccessTable& access_;
  shell::CommandHandler handler_;
};

}  // namespace vornik::bridge
