/*
 * Sorts permission kinds into the routes that ask the user and the one that refuses, and tells by
 * exact name which permission queries the program answers.
 */
#include "web_features/permission_kinds.hpp"

namespace vornik {

PermissionRoute permission_route(PermissionKind kind) {
  switch (kind) {
    case PermissionKind::Notifications:
      return PermissionRoute::Notification;
    case PermissionKind::ClipboardRead:
      return PermissionRoute::Clipboard;
    case PermissionKind::Capture:
      return PermissionRoute::Capture;
    // Listed one by one with no default, so a compiler that warns about unhandled enumerators
    // points here when a kind is added.
    case PermissionKind::Geolocation:
    case PermissionKind::PointerLock:
    case PermissionKind::DeviceInfo:
    case PermissionKind::MediaKeySystem:
    case PermissionKind::WebsiteData:
    case PermissionKind::Other:
      break;
  }
  return PermissionRoute::Refused;
}

bool permission_query_is_ours(std::string_view name) {
  return name == "notifications";
}

}  // namespace vornik
