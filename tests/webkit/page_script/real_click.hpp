#pragma once

#include "support/program_window.hpp"

namespace vornik::testing {

// A real pointer click in the middle of the web view, through the X server.
bool real_click(ProgramWindow& program);

}  // namespace vornik::testing
