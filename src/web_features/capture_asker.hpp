#pragma once

// Who a capture request may have come from. The engine names no asking frame: it lets a frame
// of another origin ask only when its element delegates the devices (`allow="microphone"`),
// and a sandboxed frame of an opaque origin asks under the page's own policy. So the frames
// that could have asked are known from the page's frame elements alone.

#include <string>
#include <string_view>
#include <vector>

#include "url/url.hpp"
#include "web_features/media_permission.hpp"

namespace vornik {

// A frame element of the page, or of a document of the page's origin in one of its frames.
struct CaptureFrame {
  // The origin of its document ("null" when opaque: sandboxed without allow-same-origin).
  std::string origin;
  // Its `allow` attribute as written; empty when it has none.
  std::string allow;

  bool operator==(const CaptureFrame&) const = default;
};

struct CaptureAsker {
  enum class Kind {
    // The page, or a frame of its own origin: one and the same.
    Page,
    // The page or a frame of this one other host that it delegated the devices to.
    PageOrFrame,
    // A frame that cannot be named (an opaque origin) or one of several other hosts may have.
    Unknown,
  };
  Kind kind = Kind::Page;
  std::string frame_host{};
};

// What the `allow` attribute delegates of the devices: a feature named with any allowlist but
// 'none' ("microphone", "camera 'src'", "display-capture *").
MediaRequest delegated_devices(std::string_view allow);

CaptureAsker who_may_ask(const url::Url& page, const MediaRequest& request,
                         const std::vector<CaptureFrame>& frames);

// The key under which the user's answers to a frame's question are kept: apart from the
// page's own, so that neither is given the other's.
std::string frame_answers_key(std::string_view frame_host, std::string_view page_host);

// "vornik.io, inside app.vornik.io, wants to use your microphone", and the like.
std::string frame_media_request_text(std::string_view frame_host, std::string_view page_host,
                                     const MediaRequest& request);

}  // namespace vornik
