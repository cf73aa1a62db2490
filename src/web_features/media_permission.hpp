#pragma once

// Who may capture the camera, the microphone or the screen, and what the user is asked.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "config/app_configuration.hpp"
#include "url/url.hpp"

namespace vornik {

// What one getUserMedia or getDisplayMedia call asks for.
struct MediaRequest {
  bool camera = false;
  bool microphone = false;
  bool screen = false;

  bool empty() const { return !camera && !microphone && !screen; }
};

enum class PermissionVerdict { Deny, Ask, Allow };

// The user's answers, per host, for as long as the program runs.
class MediaAnswers {
 public:
  void record(std::string_view host, const MediaRequest& request, bool allowed);
  // Allow when every device asked for was allowed, Deny when one of them was refused, nothing
  // while one of them has not been asked about yet.
  std::optional<bool> answer(std::string_view host, const MediaRequest& request) const;

 private:
  struct Answers {
    std::optional<bool> camera;
    std::optional<bool> microphone;
    std::optional<bool> screen;
  };
  std::map<std::string, Answers, std::less<>> hosts_;
};

// Only a service page (HTTPS, a service host, the default port) may ask; every other page is
// refused without a question. `page` is the top-level document's address.
PermissionVerdict decide_media_request(const url::Url& page, const MediaRequest& request,
                                       const AppConfiguration& config, const MediaAnswers& answers);

// "app.vornik.io wants to use your camera and microphone", and the like.
std::string media_request_text(std::string_view host, const MediaRequest& request);

}  // namespace vornik
