/*
 * Keeps the user's yes or no per host and device, and turns a request into Allow, Deny or Ask. A
 * request that passes the page check is looked up in the recorded answers, and only a missing
 * answer leads to Ask. The host serves as a plain key, so an answer is found again only under the
 * very string it was recorded with.
 */
#include "web_features/media_permission.hpp"

#include "web_features/permission_texts.hpp"
#include "web_features/service_page.hpp"

namespace vornik {

void MediaAnswers::record(std::string_view host, const MediaRequest& request, bool allowed) {
  auto it = hosts_.find(host);
  if (it == hosts_.end()) {
    it = hosts_.emplace(std::string(host), Answers{}).first;
  }
  // Only the devices in the request are written, so an earlier answer for another device stays.
  if (request.camera) {
    it->second.camera = allowed;
  }
  if (request.microphone) {
    it->second.microphone = allowed;
  }
  if (request.screen) {
    it->second.screen = allowed;
  }
}

std::optional<bool> MediaAnswers::answer(std::string_view host, const MediaRequest& request) const {
  auto it = hosts_.find(host);
  if (it == hosts_.end()) {
    return std::nullopt;
  }
  const Answers& answers = it->second;
  bool unanswered = false;
  for (auto [asked, answer] : {std::pair{request.camera, answers.camera},
                               std::pair{request.microphone, answers.microphone},
                               std::pair{request.screen, answers.screen}}) {
    if (!asked) {
      continue;
    }
    // An empty optional does not equal false, so only a real refusal returns here, and it
    // outweighs devices still unanswered.
    if (answer == false) {
      return false;
    }
    unanswered = unanswered || !answer.has_value();
  }
  // With the camera allowed and the microphone never answered, a request for both has no answer
  // yet.
  if (unanswered) {
    return std::nullopt;
  }
  return true;
}

PermissionVerdict decide_media_request(const url::Url& page, const MediaRequest& request,
                                       const AppConfiguration& config,
                                       const MediaAnswers& answers) {
  // The empty request must be caught first: for a host on record, the lookup would find nothing
  // refused or unanswered and return true.
  if (request.empty() || !is_service_page(page, config)) {
    return PermissionVerdict::Deny;
  }
  std::optional<bool> earlier = answers.answer(page.host(), request);
  if (!earlier) {
    return PermissionVerdict::Ask;
  }
  return *earlier ? PermissionVerdict::Allow : PermissionVerdict::Deny;
}

std::string media_request_text(std::string_view host, const MediaRequest& request) {
  // Stays as it is when camera and microphone are asked for together without the screen.
  const char* what = permission_texts::kCameraAndMicrophone;
  if (request.screen) {
    what = request.microphone ? permission_texts::kScreenAndMicrophone : permission_texts::kScreen;
  } else if (request.camera && !request.microphone) {
    what = permission_texts::kCamera;
  } else if (request.microphone && !request.camera) {
    what = permission_texts::kMicrophone;
  }
  return std::string(host) + what;
}

}  // namespace vornik
