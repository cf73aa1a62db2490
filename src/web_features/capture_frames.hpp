#pragma once

// The frames that could have asked for a capture, as the page itself tells them. The engine
// names no asking frame, so the shell runs kCaptureFramesScript, the body of a function, in the
// frames world of the top-level document; it answers a JSON array with one object a frame
// element, {"origin": <its document's origin, "null" when opaque>, "allow": <its allow
// attribute, "" when none>}, for the page's elements and those of documents of its origin in
// its frames.

#include <optional>
#include <string_view>
#include <vector>

#include "web_features/capture_asker.hpp"

namespace vornik {

extern const std::string_view kCaptureFramesScript;

// What the script answered; none when it gave no text (it threw, or could not run). Anything
// but exactly the shape above (within a size no real page reaches) is one frame that cannot be
// named, which no grant goes to.
std::vector<CaptureFrame> parse_capture_frames(std::optional<std::string_view> answer);

}  // namespace vornik
