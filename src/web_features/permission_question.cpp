/*
 * Builds the two-button question for a request, then turns the button pressed into what is allowed
 * now and what is remembered for the host.
 */
#include "web_features/permission_question.hpp"

#include <utility>

#include "web_features/permission_texts.hpp"

namespace vornik {

PermissionQuestion permission_question(std::string text) {
  // Refusing is the answer a hurried Enter gives.
  return {std::move(text),
          {{{QuestionAnswer::DontAllow, permission_texts::kDontAllow},
            {QuestionAnswer::Allow, permission_texts::kAllow}}},
          QuestionAnswer::DontAllow,
          true};
}

QuestionOutcome question_outcome(std::optional<QuestionAnswer> given, std::string_view asked_host,
                                 const std::optional<url::Url>& showing) {
  // Only hosts are compared, so another path or port on the same host still matches.
  bool same_host = showing && showing->has_host() && showing->host() == asked_host;
  if (!given || !same_host) {
    return {};
  }
  bool allowed = *given == QuestionAnswer::Allow;
  // Don't Allow gives {false, false}: keep holds a value, so the refusal is remembered, unlike the
  // empty outcome above.
  return {allowed, allowed};
}

}  // namespace vornik
