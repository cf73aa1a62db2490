#pragma once

// The look of what the window draws around the page.

#include <optional>

#include "shell/shell.hpp"

namespace vornik {

enum class ChromeAppearance { Light, Dark };

// The chrome is as dark as the page behind it: light chrome around a dark service would
// glare. Without a background of its own the window follows the service, which is dark.
ChromeAppearance chrome_appearance(const std::optional<shell::Rgba>& background);

}  // namespace vornik
