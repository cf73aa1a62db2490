#pragma once

// The engine's settings of a window's view, made from what the core lets its pages do.

#include <webkit/webkit.h>

#include "platform/gtk/gobject_ptr.hpp"
#include "window/view_features.hpp"

namespace vornik::platform::gtk {

// A feature this engine does not know is left alone. Without the engine's WebRTC built in,
// turning it on only sets the flag: the pages see no RTCPeerConnection either way.
ObjectPtr<WebKitSettings> make_view_settings(const ViewFeatures& features);

}  // namespace vornik::platform::gtk
