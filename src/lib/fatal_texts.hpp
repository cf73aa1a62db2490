#pragma once

// The texts with which the program stops before its window exists.

#include <string_view>

namespace vornik::texts {

inline constexpr std::string_view kShellBuildFailed = "error while running ";  // + product name
inline constexpr std::string_view kSetupFailed = "Failed to setup app: ";
inline constexpr std::string_view kThreadFailed = "unable to create thread with 8MiB stack";
inline constexpr std::string_view kConfigurationFailed =
    "the application configuration failed during creation: ";

// Every stop before the window exists ends the process with this status.
inline constexpr int kFatalStatus = 101;

}  // namespace vornik::texts
