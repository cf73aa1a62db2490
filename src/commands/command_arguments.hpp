#pragma once

// Taking a command's keyed arguments out of a request, with the texts a page hears when that
// fails.

#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "shell/shell.hpp"
#include "util/result.hpp"

namespace vornik {

// How a value that is not a string is named in a rejection: "null", "boolean `true`",
// "integer `5`" for any whole number (1e21 too, in plain digits), "floating point `1.5`",
// "sequence", "map".
std::string describe_json_value(const nlohmann::json& value);

// A number with a fraction, in the shortest text that reads back as the same value: "1.5",
// "1e-7". (A whole value given here keeps a decimal point, "1.0"; pages never see that, since
// whole numbers are named integers.)
std::string format_floating_point(double value);

// The string member `key` of the arguments, copied; or the whole rejection text,
// "invalid args `{key}` for command `{command}`: {reason}".
Result<std::string, std::string> take_string_argument(
    const std::variant<nlohmann::json, shell::Bytes>& arguments, std::string_view command,
    std::string_view key);
// The same, moving the text out of the request instead of copying it.
Result<std::string, std::string> take_string_argument(
    std::variant<nlohmann::json, shell::Bytes>& arguments, std::string_view command,
    std::string_view key);

}  // namespace vornik
