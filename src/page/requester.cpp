#include "page/requester.hpp"

#include "url/url.hpp"

namespace vornik {
namespace {

std::string origin_of(std::string_view text) {
  auto parsed = url::parse(text);
  return parsed ? parsed->origin() : std::string("null");
}

bool foreign_frame_seen(const shell::NavigationOrigin& origin, const AppConfiguration& config) {
  for (const std::string& frame : origin.frame_origins) {
    if (!is_window_origin(frame, origin.top_url, config)) {
      return true;
    }
  }
  return false;
}

// A frame of its own origin that asks with the window's referrer all the same: about:
// documents (srcdoc, blank) send that of the document that made them, and a sandboxed page of
// the service its own address. Nothing it asks for can be told from the window's.
bool look_alike_frame_seen(const shell::NavigationOrigin& origin, const AppConfiguration& config) {
  for (const shell::FrameDocument& frame : origin.frame_documents) {
    if (is_window_origin(frame.origin, origin.top_url, config)) {
      continue;
    }
    auto address = url::parse(frame.address);
    if (!address || address->scheme() == "about" ||
        is_window_origin(address->origin(), origin.top_url, config)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool is_window_origin(std::string_view origin, std::string_view top_url,
                      const AppConfiguration& config) {
  // An opaque origin is the same as no other, not even another opaque one.
  if (origin == "null" || origin.empty()) {
    return false;
  }
  return origin == "https://" + config.primary_service_host() ||
         origin == "https://" + config.alternate_service_host() || origin == origin_of(top_url);
}

Requester classify_requester(const shell::NavigationOrigin& origin, RequestKind kind,
                             const AppConfiguration& config) {
  bool from_window = origin.referrer.empty()
                         ? !foreign_frame_seen(origin, config)
                         : is_window_origin(origin_of(origin.referrer), origin.top_url, config) &&
                               !look_alike_frame_seen(origin, config);
  if (!from_window) {
    return Requester::OtherFrame;
  }
  if (kind == RequestKind::NewWindow || origin.new_frame == false) {
    return Requester::Window;
  }
  return origin.new_frame == true ? Requester::OtherFrame : Requester::WindowOrNewFrame;
}

}  // namespace vornik
