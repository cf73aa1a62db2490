#pragma once

// Activation tokens: the desktop's word that the user asked for the window, without which a
// compositor keeps it behind whatever has the focus. A start is handed one in its environment
// or in the platform data of a request; a start that hands its request to the running instance
// sends its own along; the instance presents its window with the token of the request it is
// handling, and only while it handles it.

#include <optional>
#include <string>
#include <string_view>

namespace vornik {

// The Wayland activation token when there is one, else X11's startup id; empty for none.
std::string request_activation_token(std::optional<std::string_view> activation_token,
                                     std::optional<std::string_view> startup_id);

// What a start that hands its request elsewhere sends along: its own token, when it has one.
std::optional<std::string> token_to_send(std::string_view own);

// What the instance holds of the request it is handling.
struct RequestTokens {
  // Until a window has been presented with it.
  std::string pending;
  // Whether a request of another start is being handled; the start's own activation is not one.
  bool from_another_start = false;
};

// Another start's request is being handled, with the token it carries.
RequestTokens tokens_while_handling(std::string token);

// A token is for the request it came with, never for a later one.
RequestTokens tokens_after_handling();

// A token is used once: the showing that takes it leaves none behind.
std::string take_token(std::string& token);

enum class StartActivation {
  // The start's own activation: its windows came forward as they were made, and bringing
  // them again would undo a minimise the user made in between.
  ShowUnshownWindows,
  // A plain second start brings the running window forward.
  ShowAllWindows,
};

StartActivation start_activation(bool from_another_start);

}  // namespace vornik
