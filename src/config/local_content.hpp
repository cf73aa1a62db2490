#pragma once

// Where the shell serves the program's embedded content, and the URL schemes that are the
// shell's own. Only pages of the local content origin count as local content for the access
// table; no navigation ever goes to a scheme of the shell's own.

#include <string_view>

namespace vornik {

inline constexpr std::string_view kLocalContentScheme = "vornik";
inline constexpr std::string_view kLocalContentHost = "localhost";
inline constexpr std::string_view kLocalContentOrigin = "vornik://localhost";
// Serves large bridge calls to the relay; never serves pages.
inline constexpr std::string_view kBridgeScheme = "vornik-ipc";

inline constexpr std::string_view kShellSchemes[] = {kLocalContentScheme, kBridgeScheme};

}  // namespace vornik
