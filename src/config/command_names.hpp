#pragma once

// The names of the program's commands, as pages call them.

#include <string_view>

namespace vornik {

inline constexpr std::string_view kOpenExternalCommand = "open_external";
inline constexpr std::string_view kSaveDownloadCommand = "save_download";

}  // namespace vornik
