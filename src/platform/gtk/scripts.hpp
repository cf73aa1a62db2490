#pragma once

#include <string_view>

namespace vornik::platform::gtk {

// The shell's own scripts, embedded at build time.
extern const std::string_view kBridgePageScript;
extern const std::string_view kBridgeRelayScript;
extern const std::string_view kOpenerListenerScript;
extern const std::string_view kFrameNoteScript;
extern const std::string_view kHistoryKeysScript;
extern const std::string_view kFrameSearchScript;
extern const std::string_view kFileDropScript;
extern const std::string_view kLauncherBadgePageScript;
extern const std::string_view kLauncherBadgeRelayScript;
extern const std::string_view kBlankCheckScript;
extern const std::string_view kCaptureFramesScript;

}  // namespace vornik::platform::gtk
