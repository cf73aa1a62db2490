#pragma once

// The question a page's permission request gets, the same for every kind of request, and what
// the user's answer to it does.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "url/url.hpp"

namespace vornik {

enum class QuestionAnswer { DontAllow, Allow };

struct QuestionButton {
  QuestionAnswer answer;
  const char* label;
};

struct PermissionQuestion {
  std::string text;
  // In the order they are shown.
  std::array<QuestionButton, 2> buttons;
  // The button Enter presses.
  QuestionAnswer default_answer;
  // Over its window, which takes nothing else until it is answered.
  bool modal;
};

// `text` is the request's own words ("app.vornik.io wants to use your camera").
PermissionQuestion permission_question(std::string text);

struct QuestionOutcome {
  bool allow = false;
  // The answer to keep for the host that asked; none when nothing is kept.
  std::optional<bool> keep{};
};

// `given`: the button pressed, none when the question was closed without one. `asked_host` is
// the host of the page that asked, `showing` the window's page when the answer came. The answer
// belongs to the page that asked: once another host shows, it allows nothing and is forgotten.
QuestionOutcome question_outcome(std::optional<QuestionAnswer> given, std::string_view asked_host,
                                 const std::optional<url::Url>& showing);

}  // namespace vornik
