#include "commands/command_arguments.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <vector>

namespace vornik {
namespace {

std::string bytes_payload_reason(std::string_view command, std::string_view key) {
  std::string reason = "command ";
  reason += command;
  reason += " expected a value for key ";
  reason += key;
  reason += " but the IPC call used a bytes payload";
  return reason;
}

std::string missing_key_reason(std::string_view command, std::string_view key) {
  std::string reason = "command ";
  reason += command;
  reason += " missing required key ";
  reason += key;
  return reason;
}

std::string invalid_type_reason(const nlohmann::json& found) {
  return "invalid type: " + describe_json_value(found) + ", expected a string";
}

std::string invalid_args_text(std::string_view command, std::string_view key,
                              std::string_view reason) {
  std::string text = "invalid args `";
  text += key;
  text += "` for command `";
  text += command;
  text += "`: ";
  text += reason;
  return text;
}

std::string quoted(std::string_view kind, std::string_view value) {
  std::string text(kind);
  text += " `";
  text += value;
  text += '`';
  return text;
}

// to_chars writes exponents as "e+100" and "e-07"; we write "e100" and "e-7".
std::string tidy_exponent(std::string text) {
  const std::size_t e = text.find('e');
  if (e == std::string::npos) {
    return text;
  }
  std::string mantissa = text.substr(0, e);
  std::string_view exponent = std::string_view(text).substr(e + 1);
  std::string sign;
  if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) {
    if (exponent.front() == '-') {
      sign = "-";
    }
    exponent.remove_prefix(1);
  }
  while (exponent.size() > 1 && exponent.front() == '0') {
    exponent.remove_prefix(1);
  }
  return mantissa + "e" + sign + std::string(exponent);
}

// The exact value of a whole, finite double in decimal digits: the mantissa shifted by the
// binary exponent, in base-10^9 limbs, since the value may reach 309 digits.
std::string whole_number_digits(double value) {
  const bool negative = std::signbit(value) && value != 0;
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  // value = mantissa * 2^(exponent - 53), mantissa a 53-bit integer.
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int shift = exponent - 53;
  while (shift < 0) {  // whole, so only zero bits are shifted out
    mantissa >>= 1;
    ++shift;
  }
  constexpr std::uint32_t kLimb = 1'000'000'000;
  std::vector<std::uint32_t> limbs;  // least significant first
  for (std::uint64_t rest = mantissa; rest != 0; rest /= kLimb) {
    limbs.push_back(static_cast<std::uint32_t>(rest % kLimb));
  }
  while (shift > 0) {
    const int step = shift < 30 ? shift : 30;
    shift -= step;
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t product = (static_cast<std::uint64_t>(limb) << step) + carry;
      limb = static_cast<std::uint32_t>(product % kLimb);
      carry = product / kLimb;
    }
    for (; carry != 0; carry /= kLimb) {
      limbs.push_back(static_cast<std::uint32_t>(carry % kLimb));
    }
  }
  if (limbs.empty()) {
    return "0";
  }
  std::string text = negative ? "-" : "";
  text += std::to_string(limbs.back());
  for (auto limb = limbs.rbegin() + 1; limb != limbs.rend(); ++limb) {
    const std::string digits = std::to_string(*limb);
    text.append(9 - digits.size(), '0');
    text += digits;
  }
  return text;
}

bool is_whole(double value) {
  return std::isfinite(value) && std::trunc(value) == value;
}

}  // namespace

std::string format_floating_point(double value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc{}) {
    return "?";  // cannot happen: 64 bytes hold any double's shortest text
  }
  std::string text = tidy_exponent(std::string(buffer, end));
  if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) {
    text += ".0";
  }
  return text;
}

std::string describe_json_value(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null:
    case Type::discarded:
      return "null";
    case Type::boolean:
      return quoted("boolean", value.get<bool>() ? "true" : "false");
    case Type::number_integer:
      return quoted("integer", std::to_string(value.get<std::int64_t>()));
    case Type::number_unsigned:
      return quoted("integer", std::to_string(value.get<std::uint64_t>()));
    case Type::number_float: {
      // A page's numbers are all doubles: one that is whole is an integer to the page, however
      // it was written and however large.
      const double number = value.get<double>();
      if (is_whole(number)) {
        return quoted("integer", whole_number_digits(number));
      }
      return quoted("floating point", format_floating_point(number));
    }
    case Type::string:
      return quoted("string", value.get_ref<const std::string&>());
    case Type::array:
      return "sequence";
    case Type::object:
      return "map";
    case Type::binary:
      return "byte array";
  }
  return "null";
}

namespace {

// The string member `key`, or the rejection text; the checks in the order the page is told.
template <typename Arguments>
auto find_string_member(Arguments& arguments, std::string_view command, std::string_view key)
    -> Result<decltype(&std::get<nlohmann::json>(arguments)), std::string> {
  auto* json = std::get_if<nlohmann::json>(&arguments);
  if (json == nullptr) {
    return fail(invalid_args_text(command, key, bytes_payload_reason(command, key)));
  }
  if (!json->is_object()) {
    return fail(invalid_args_text(command, key, missing_key_reason(command, key)));
  }
  auto member = json->find(key);
  if (member == json->end()) {
    return fail(invalid_args_text(command, key, missing_key_reason(command, key)));
  }
  if (!member->is_string()) {
    return fail(invalid_args_text(command, key, invalid_type_reason(*member)));
  }
  return &*member;
}

}  // namespace

Result<std::string, std::string> take_string_argument(
    const std::variant<nlohmann::json, shell::Bytes>& arguments, std::string_view command,
    std::string_view key) {
  auto member = find_string_member(arguments, command, key);
  if (!member) {
    return fail(std::move(member).error());
  }
  return member.value()->get<std::string>();
}

Result<std::string, std::string> take_string_argument(
    std::variant<nlohmann::json, shell::Bytes>& arguments, std::string_view command,
    std::string_view key) {
  auto member = find_string_member(arguments, command, key);
  if (!member) {
    return fail(std::move(member).error());
  }
  // The command owns the text from here; a download's tens of megabytes are not copied.
  return std::move(member.value()->template get_ref<std::string&>());
}

}  // namespace vornik
