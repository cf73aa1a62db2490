// run_app on this platform's shell; kept apart so that tests of start-up link no platform.

#include <cstdlib>
#include <string>
#include <vector>

#include "lib/run_app.hpp"
#include "shell/platform.hpp"

namespace vornik {

void run_app(int argc, char** argv) {
  auto assembly = shell::make_platform_assembly(std::vector<std::string>(argv, argv + argc));
  std::exit(start_app(*assembly));
}

}  // namespace vornik
