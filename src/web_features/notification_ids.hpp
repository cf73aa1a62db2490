#pragma once

// The name under which a page's notification is shown on the desktop. A notification with the
// same tag from the same host takes the place of the one showing, as the page asked; one
// without a tag is always a notification of its own.

#include <cstdint>
#include <string>
#include <string_view>

namespace vornik {

// `host` is a parsed URL's host, which has no blank, so the first blank after it ends it.
// `engine_id`: the engine's number for this notification, unique for the run.
std::string desktop_notification_id(std::string_view host, std::string_view tag,
                                    std::uint64_t engine_id);

}  // namespace vornik
