#pragma once

#include <memory>

#include "shell/shell.hpp"

namespace vornik::shell {

// The assembly of this platform's shell (defined by the platform's shell library).
std::unique_ptr<Assembly> make_platform_assembly();

}  // namespace vornik::shell
