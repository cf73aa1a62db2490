#pragma once

// Which rule a permission request of the page goes to. Only notifications, reading the
// clipboard and capturing the camera, microphone or screen are ever put to the user; every
// other kind the engine can ask about is refused without a question.

#include <string_view>

namespace vornik {

enum class PermissionKind {
  Notifications,
  ClipboardRead,
  // getUserMedia and getDisplayMedia.
  Capture,
  Geolocation,
  PointerLock,
  DeviceInfo,
  MediaKeySystem,
  WebsiteData,
  // A kind this program does not know yet.
  Other,
};

enum class PermissionRoute {
  // Asked once; the answer is kept between runs (notification_permission).
  Notification,
  // Asked while no frame of another origin has shown; answers kept for the window
  // (clipboard_permission).
  Clipboard,
  // Asked once the frames that could have asked are known; answers kept for the window
  // (capture_grant).
  Capture,
  Refused,
};

PermissionRoute permission_route(PermissionKind kind);

// Whether the page's question about what it may do (navigator.permissions.query) for the
// permission of this name is the program's to answer; the engine answers the others.
bool permission_query_is_ours(std::string_view name);

}  // namespace vornik
