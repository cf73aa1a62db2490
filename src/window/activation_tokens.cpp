/*
 * Chooses a start's token and tracks it through one request: tokens_while_handling makes the
 * state, take_token empties its pending token, and tokens_after_handling gives the blank state to
 * put back.
 */
#include "window/activation_tokens.hpp"

#include <utility>

namespace vornik {

std::string request_activation_token(std::optional<std::string_view> activation_token,
                                     std::optional<std::string_view> startup_id) {
  // Presence decides, not content: an empty token here still wins over startup_id, so a caller
  // passes nullopt for an empty variable.
  if (activation_token) {
    return std::string(*activation_token);
  }
  return startup_id ? std::string(*startup_id) : std::string();
}

std::optional<std::string> token_to_send(std::string_view own) {
  if (own.empty()) {
    return std::nullopt;
  }
  return std::string(own);
}

RequestTokens tokens_while_handling(std::string token) {
  return {std::move(token), true};
}

RequestTokens tokens_after_handling() {
  return {};
}

std::string take_token(std::string& token) {
  return std::exchange(token, {});
}

StartActivation start_activation(bool from_another_start) {
  return from_another_start ? StartActivation::ShowAllWindows : StartActivation::ShowUnshownWindows;
}

}  // namespace vornik
