#pragma once

// A call's arguments as the page sends them: JSON in which each long string is left out and
// sent beside it as a part, with the place it belongs at given apart, so that no value of the
// page's own can be taken for a place.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/shell.hpp"

namespace vornik::bridge {

using Arguments = std::variant<nlohmann::json, shell::Bytes>;

// The arguments' JSON with each part put at its place. `places_json` is a JSON array with one
// place per part, in order: the path of keys (strings) and indices (numbers) from the top of
// the arguments to a null that the part replaces. Nothing when any of it does not fit.
std::optional<nlohmann::json> assemble_arguments(std::string_view args_json,
                                                 std::string_view places_json,
                                                 std::vector<std::string> parts);

}  // namespace vornik::bridge
