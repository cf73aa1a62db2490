/*
 * Works out from the page's frames who may be behind a capture request. Each frame of another
 * origin has its delegation read from its attribute, and its host is collected when it was lent
 * all the devices asked for. The number of different hosts then decides: none means the page, one
 * means the page or that host, more means unknown. For the case of one host, the last two
 * functions build the key of its answers and the question to the user.
 */
#include "web_features/capture_asker.hpp"

#include <set>

#include "web_features/permission_texts.hpp"

namespace vornik {
namespace {

std::string_view trimmed(std::string_view text) {
  const char* blanks = " \t\n\r\f";
  std::size_t start = text.find_first_not_of(blanks);
  if (start == std::string_view::npos) {
    return {};
  }
  std::size_t end = text.find_last_not_of(blanks);
  return text.substr(start, end - start + 1);
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

// A frame lent only the microphone does not cover a request for camera and microphone, so it
// cannot have made it.
bool covers(const MediaRequest& delegated, const MediaRequest& asked) {
  return (!asked.camera || delegated.camera) && (!asked.microphone || delegated.microphone) &&
         (!asked.screen || delegated.screen);
}

}  // namespace

MediaRequest delegated_devices(std::string_view allow) {
  MediaRequest delegated;
  while (!allow.empty()) {
    std::size_t end = allow.find(';');
    std::string_view directive = trimmed(allow.substr(0, end));
    // Without a further ';' the view is emptied to end the loop: end + 1 would wrap to 0 and the
    // same text would be read again.
    allow = end == std::string_view::npos ? std::string_view() : allow.substr(end + 1);
    std::size_t gap = directive.find_first_of(" \t\n\r\f");
    std::string feature = lower(directive.substr(0, gap));
    std::string allowlist =
        gap == std::string_view::npos ? std::string() : lower(trimmed(directive.substr(gap)));
    if (allowlist == "'none'") {
      continue;
    }
    if (feature == "camera") {
      delegated.camera = true;
    } else if (feature == "microphone") {
      delegated.microphone = true;
    } else if (feature == "display-capture") {
      delegated.screen = true;
    }
  }
  return delegated;
}

CaptureAsker who_may_ask(const url::Url& page, const MediaRequest& request,
                         const std::vector<CaptureFrame>& frames) {
  std::string own = page.origin();
  // A set, so that several frames of one host count once.
  std::set<std::string> hosts;
  for (const CaptureFrame& frame : frames) {
    // Two opaque origins both read "null" without being the same origin, so equal text is not
    // enough here.
    if (frame.origin == own && own != "null") {
      continue;
    }
    auto origin = url::parse(frame.origin);
    // One such frame settles the answer at once, whatever it was delegated and whichever hosts
    // were collected before it.
    if (frame.origin == "null" || !origin || !origin->has_host()) {
      // Asks under the page's own policy, and has no name to put in a question.
      return {CaptureAsker::Kind::Unknown, {}};
    }
    if (covers(delegated_devices(frame.allow), request)) {
      hosts.insert(std::string(origin->host()));
    }
  }
  if (hosts.empty()) {
    return {CaptureAsker::Kind::Page, {}};
  }
  if (hosts.size() > 1) {
    return {CaptureAsker::Kind::Unknown, {}};
  }
  return {CaptureAsker::Kind::PageOrFrame, *hosts.begin()};
}

std::string frame_answers_key(std::string_view frame_host, std::string_view page_host) {
  // No host holds a blank, so no page's own key looks like this.
  return std::string(frame_host) + " " + std::string(page_host);
}

std::string frame_media_request_text(std::string_view frame_host, std::string_view page_host,
                                     const MediaRequest& request) {
  // The phrase naming both hosts goes where a single host is expected, so the devices are worded
  // as in the page's own question.
  std::string named = std::string(frame_host) + permission_texts::kInside + std::string(page_host) +
                      permission_texts::kAfterInside;
  return media_request_text(named, request);
}

}  // namespace vornik
