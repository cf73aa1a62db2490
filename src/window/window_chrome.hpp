#pragma once

// The look of what the window draws around the page, and what the desktop does when the
// program is started while it runs.

#include <optional>

#include "shell/shell.hpp"

namespace vornik {

enum class ChromeAppearance { Light, Dark };

// The chrome is as dark as the page behind it: light chrome around a dark service would
// glare. Without a background of its own the window follows the service, which is dark.
ChromeAppearance chrome_appearance(const std::optional<shell::Rgba>& background);

enum class StartActivation {
  // The start's own activation: its windows came forward as they were made, and bringing
  // them again would undo a minimise the user made in between.
  ShowUnshownWindows,
  // A plain second start brings the running window forward.
  ShowAllWindows,
};

StartActivation start_activation(bool from_another_start);

}  // namespace vornik
