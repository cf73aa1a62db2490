#pragma once

#include <functional>
#include <memory>

#include "config/app_context.hpp"
#include "shell/shell.hpp"
#include "util/result.hpp"

namespace vornik {

// The program's entry point: assembles the platform's shell and runs it. Never returns. The
// arguments carry the URLs that the system asks the program to open.
[[noreturn]] void run_app(int argc, char** argv);

// Start-up on a given assembly; returns the exit status. run_app() is this on the platform's
// shell; tests drive it with a double.
int start_app(shell::Assembly& assembly);

// Steps 1 to 5 of start-up: the services, the command handler and the set-up step.
void assemble_app(shell::Assembly& assembly);

// Builds the context on a worker thread with an 8 MiB stack and waits for it. The outer error is
// the thread failing to start; the inner one the configuration failing.
Result<Result<AppContext, std::string>, std::string> build_context_on_worker(
    const std::function<Result<AppContext, std::string>()>& build);

}  // namespace vornik
