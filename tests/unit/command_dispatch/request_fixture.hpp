#pragma once

// Requests as the bridge hands them over, with their answers recorded.

#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/shell.hpp"

namespace vornik::testing {

struct Answer {
  bool resolved;
  nlohmann::json value;
  friend bool operator==(const Answer&, const Answer&) = default;
};

inline Answer resolved(nlohmann::json value) {
  return {true, std::move(value)};
}
inline Answer rejected(std::string text) {
  return {false, nlohmann::json(std::move(text))};
}

inline void PrintTo(const Answer& answer, std::ostream* out) {
  *out << (answer.resolved ? "resolved " : "rejected ") << answer.value.dump();
}

// Runs the handler on one request and keeps every answer it sent.
struct Outcome {
  bool handled;
  std::vector<Answer> answers;
};

template <typename Handler>
Outcome run_request(Handler&& handler, shell::AppHandle app, std::string command,
                    std::variant<nlohmann::json, shell::Bytes> arguments) {
  Outcome outcome{false, {}};
  shell::CommandRequest request{std::move(command), std::move(arguments), app,
                                shell::Reply([&](bool ok, const nlohmann::json& value) {
                                  outcome.answers.push_back({ok, value});
                                })};
  outcome.handled = handler(request);
  return outcome;
}

}  // namespace vornik::testing
