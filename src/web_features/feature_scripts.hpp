#pragma once

// The scripts of the engine's web features that a shell installs.
// - The drop script, in the top-level document's world kFileDropWorld: the shell tells it
//   ahead, by calling kFileDropAhead with a JSON array of names and types (or null), what a
//   drag from another program carries; at the drop it asks kFileDropHandler for the files.
// - The badge's page methods (every frame, the page's world) and their relay (top-level
//   document, world kBadgeWorld), which posts each call to kBadgeHandler.
// - The storage persistence methods (every frame, the page's world) and their relay (top-level
//   document, world kStorageWorld), which asks kStorageHandler for kStorageGranted or
//   kStorageRefused.

#include <string_view>

namespace vornik {

extern const std::string_view kFileDropScript;
extern const std::string_view kLauncherBadgePageScript;
extern const std::string_view kLauncherBadgeRelayScript;
extern const std::string_view kStoragePersistencePageScript;
extern const std::string_view kStoragePersistenceRelayScript;

}  // namespace vornik
