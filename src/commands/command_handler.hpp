#pragma once

// The program's one command handler: `open_external` and `save_download`.

#include "shell/shell.hpp"

namespace vornik {

// Answers the request itself and returns true for the program's commands; returns false,
// without answering, for any other name.
bool handle_command(shell::CommandRequest& request);

}  // namespace vornik
