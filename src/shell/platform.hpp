#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/shell.hpp"

namespace vornik::shell {

// The assembly of this platform's shell (defined by the platform's shell library). The process
// arguments are where the system puts the URLs it asks the program to open.
std::unique_ptr<Assembly> make_platform_assembly(std::vector<std::string> process_arguments = {});

}  // namespace vornik::shell
