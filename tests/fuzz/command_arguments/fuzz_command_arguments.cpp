// Requests with arbitrary arguments: each program command is answered exactly once, with the
// answer that the argument rules give, and any other name is left unanswered for the bridge.
//
// Input: the first byte picks the command and whether the rest is JSON text or a byte payload.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/command_handler.hpp"
#include "support/fake_services.hpp"

namespace {

using nlohmann::json;

void check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

struct Answer {
  bool resolved;
  json value;
};

// The description of a value that is not a string, checked against the value itself.
void check_found(std::string_view found, const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      check(found == "null");
      return;
    case json::value_t::boolean:
      check(found == (value.get<bool>() ? "boolean `true`" : "boolean `false`"));
      return;
    case json::value_t::number_integer:
      check(found == "integer `" + std::to_string(value.get<std::int64_t>()) + "`");
      return;
    case json::value_t::number_unsigned:
      check(found == "integer `" + std::to_string(value.get<std::uint64_t>()) + "`");
      return;
    case json::value_t::number_float: {
      const double number = value.get<double>();
      if (std::trunc(number) == number) {
        // A whole number is an integer, in plain digits that read back as the same value.
        check(starts_with(found, "integer `") && ends_with(found, "`"));
        const std::string digits(found.substr(9, found.size() - 10));
        const std::size_t first = digits.rfind('-', 0) == 0 ? 1 : 0;
        check(digits.size() > first &&
              digits.find_first_not_of("0123456789", first) == std::string::npos);
        check(digits[first] != '0' || digits.size() == first + 1);
        check(std::strtod(digits.c_str(), nullptr) == number);
        return;
      }
      check(starts_with(found, "floating point `") && ends_with(found, "`"));
      const std::string text(found.substr(16, found.size() - 17));
      check(!text.empty() && text.find('+') == std::string::npos);
      check(text.find_first_of(".e") != std::string::npos);
      char* end = nullptr;
      const double read_back = std::strtod(text.c_str(), &end);
      check(end == text.c_str() + text.size());
      check(read_back == value.get<double>() &&
            std::signbit(read_back) == std::signbit(value.get<double>()));
      return;
    }
    case json::value_t::array:
      check(found == "sequence");
      return;
    case json::value_t::object:
      check(found == "map");
      return;
    default:
      check(false);
  }
}

// What taking `key` must give: the copied text, or the rejection the page must get.
struct Expected {
  bool ok;
  std::string text;
};

Expected expect_key(const std::variant<json, vornik::shell::Bytes>& arguments,
                    const std::string& command, const std::string& key, const Answer* answer) {
  const std::string head = "invalid args `" + key + "` for command `" + command + "`: ";
  if (std::holds_alternative<vornik::shell::Bytes>(arguments)) {
    return {false, head + "command " + command + " expected a value for key " + key +
                       " but the IPC call used a bytes payload"};
  }
  const json& value = std::get<json>(arguments);
  if (!value.is_object() || !value.contains(key)) {
    return {false, head + "command " + command + " missing required key " + key};
  }
  const json& member = value.at(key);
  if (member.is_string()) {
    return {true, member.get<std::string>()};
  }
  // The exact wording of the found value is checked on the answer itself.
  check(answer != nullptr && !answer->resolved && answer->value.is_string());
  const std::string& text = answer->value.get_ref<const std::string&>();
  const std::string lead = head + "invalid type: ";
  const std::string tail = ", expected a string";
  check(starts_with(text, lead) && ends_with(text, tail) &&
        text.size() > lead.size() + tail.size());
  check_found(std::string_view(text).substr(lead.size(), text.size() - lead.size() - tail.size()),
              member);
  return {false, text};
}

bool passes_rule(std::string_view text) {
  return starts_with(text, "https://") || starts_with(text, "http://") ||
         starts_with(text, "mailto:") || starts_with(text, "tel:");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  static const char* const names[] = {"open_external", "save_download", "Open_External",
                                      "save_download "};
  const std::uint8_t selector = data[0];
  const std::string command = names[selector & 3];
  const bool as_bytes = (selector & 4) != 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

  std::variant<json, vornik::shell::Bytes> arguments;
  if (as_bytes) {
    arguments = vornik::shell::Bytes(data + 1, data + size);
  } else {
    json parsed = json::parse(rest, nullptr, false);
    if (parsed.is_discarded()) {
      return -1;  // not JSON: the bridge never hands such a request over
    }
    arguments = std::move(parsed);
  }
  const auto kept = arguments;

  // No home folder: save_download stops before it writes anything.
  vornik::testing::FakeServices services(vornik::testing::test_context());
  std::vector<Answer> answers;
  vornik::shell::CommandRequest request{command, std::move(arguments), services.handle(),
                                        vornik::shell::Reply([&](bool resolved, const json& value) {
                                          answers.push_back({resolved, value});
                                        })};
  const bool handled = vornik::handle_command(request);

  if (command != "open_external" && command != "save_download") {
    check(!handled && answers.empty() && services.opened.empty());
    return 0;
  }
  check(handled && answers.size() == 1);
  const Answer& answer = answers[0];

  if (command == "open_external") {
    const Expected url = expect_key(kept, command, "url", &answer);
    if (!url.ok) {
      check(!answer.resolved && answer.value == json(url.text) && services.opened.empty());
      return 0;
    }
    check(answer.resolved && answer.value.is_null());
    check(services.opened == (passes_rule(url.text) ? std::vector<std::string>{url.text}
                                                    : std::vector<std::string>{}));
    return 0;
  }

  check(services.opened.empty() && services.revealed.empty());
  const Expected name = expect_key(kept, command, "name", &answer);
  if (!name.ok) {
    check(!answer.resolved && answer.value == json(name.text));
    return 0;
  }
  const Expected content = expect_key(kept, command, "data", &answer);
  if (!content.ok) {
    check(!answer.resolved && answer.value == json(content.text));
    return 0;
  }
  // Both present: the saving's own error (there is no home folder to save into).
  check(!answer.resolved && answer.value.is_string());
  check(!starts_with(answer.value.get_ref<const std::string&>(), "invalid args"));
  return 0;
}
