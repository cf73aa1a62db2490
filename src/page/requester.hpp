#pragma once

// Who asked for a navigation or a window, from what the engine tells of the request.

#include <string_view>

#include "config/app_configuration.hpp"
#include "shell/shell.hpp"

namespace vornik {

enum class Requester {
  // The top-level document, a document of its origin, or an HTTPS page of a service host.
  Window,
  // The same, unless the navigation is the first load of a frame that one of them made.
  WindowOrNewFrame,
  // A frame whose document is none of those.
  OtherFrame,
};

enum class RequestKind { Navigation, NewWindow };

// Whether a document of this origin ("null" when opaque) may act as the window itself: the
// top-level document's own origin, or an HTTPS service host on the default port.
bool is_window_origin(std::string_view origin, std::string_view top_url,
                      const AppConfiguration& config);

// A request without a referrer may come from a frame of another origin once one has had a
// document under this top-level document; one with a referrer came from a document of that
// referrer's origin, or from a frame that sends the window's referrer under an origin of its
// own (a sandboxed or srcdoc frame) once one has had a document there.
Requester classify_requester(const shell::NavigationOrigin& origin, RequestKind kind,
                             const AppConfiguration& config);

}  // namespace vornik
