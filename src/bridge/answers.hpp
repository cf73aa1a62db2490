#pragma once

// What the native side sends back to the relay for a call.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vornik::bridge {

// The answer to a call that cannot be read.
inline constexpr std::string_view kInvalidMessage = "invalid bridge message";

// "1" for a resolved call, "0" for a rejected one, followed by the value's JSON.
std::string encode_answer(bool resolved, const nlohmann::json& value);

}  // namespace vornik::bridge
