#pragma once

// The URL opener: hands a URL to the system's default handler for it.

#include <string>

#include "platform/gtk/start_environment.hpp"

namespace vornik::platform::gtk {

// The outcome is dropped; the program started gets the user's environment back.
void open_with_default_handler(const std::string& url, const StartEnvironment& environment);

}  // namespace vornik::platform::gtk
