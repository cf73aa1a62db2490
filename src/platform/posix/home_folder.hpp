#pragma once

#include <optional>
#include <string>

namespace vornik {

// The user's home folder: "HOME" when it is set and not empty, else the home directory of the
// real user in the user database when that is not empty.
std::optional<std::string> find_home_folder();

}  // namespace vornik
