#pragma once

// What the session bus says about the program's name.

#include <string>

namespace vornik::platform::gtk {

// Whether another process holds the bus name; false when the bus cannot be asked.
bool bus_name_is_taken(const std::string& name);

}  // namespace vornik::platform::gtk
