#include "platform/gtk/permission_requests.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gtk/desktop_notifications.hpp"
#include "platform/gtk/frame_notes.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/permission_question.hpp"
#include "platform/gtk/scripts.hpp"
#include "url/url.hpp"
#include "web_features/capture_asker.hpp"
#include "web_features/capture_grant.hpp"
#include "web_features/clipboard_permission.hpp"
#include "web_features/media_permission.hpp"

namespace vornik::platform::gtk {
namespace {

struct PermissionState {
  AppConfiguration config;
  MediaAnswers answers;
  ClipboardAnswers clipboard_answers;
  GtkWindow* window;
  ObjectPtr<GCancellable> cancellable{g_cancellable_new()};

  ~PermissionState() { g_cancellable_cancel(cancellable.get()); }
};

MediaRequest media_request_of(WebKitUserMediaPermissionRequest* request) {
  MediaRequest media;
  media.microphone = webkit_user_media_permission_is_for_audio_device(request) != FALSE;
  if (webkit_user_media_permission_is_for_display_device(request)) {
    media.screen = true;
  } else {
    media.camera = webkit_user_media_permission_is_for_video_device(request) != FALSE;
  }
  return media;
}

void ask(PermissionState* state, WebKitWebView* view, WebKitPermissionRequest* request,
         std::string host, std::string key, const std::string& text, const MediaRequest& asked) {
  ask_permission(state->window, view, request, std::move(host), text,
                 [state, key = std::move(key), asked](bool allowed) {
                   state->answers.record(key, asked, allowed);
                 });
}

void answer(WebKitPermissionRequest* request, bool allowed) {
  if (allowed) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
}

// With the frames that could have asked known.
void decide(PermissionState* state, WebKitWebView* view, WebKitPermissionRequest* request,
            const url::Url& page, const MediaRequest& asked,
            const std::vector<CaptureFrame>& frames) {
  CaptureDecision decision = decide_capture(page, asked, frames, state->config, state->answers);
  switch (decision.verdict) {
    case PermissionVerdict::Allow:
      answer(request, true);
      break;
    case PermissionVerdict::Deny:
      answer(request, false);
      break;
    case PermissionVerdict::Ask:
      ask(state, view, request, std::string(page.host()), std::move(decision.answers_key),
          decision.question, asked);
      break;
  }
}

std::vector<CaptureFrame> frames_of(JSCValue* value) {
  if (value == nullptr || !jsc_value_is_string(value)) {
    return {{"null", ""}};
  }
  CharPtr text(jsc_value_to_string(value));
  auto parsed = nlohmann::json::parse(text ? text.get() : "", nullptr, false);
  std::vector<CaptureFrame> frames;
  if (!parsed.is_array()) {
    return {{"null", ""}};
  }
  for (const auto& item : parsed) {
    if (!item.is_object() || !item.contains("origin") || !item["origin"].is_string() ||
        !item.contains("allow") || !item["allow"].is_string()) {
      return {{"null", ""}};
    }
    frames.push_back({item["origin"].get<std::string>(), item["allow"].get<std::string>()});
  }
  return frames;
}

// The engine waits for the answer before the page can run anything, so what is known of its
// frames is what they told as they loaded.
void decide_clipboard(PermissionState* state, WebKitWebView* view,
                      WebKitPermissionRequest* request) {
  const char* uri = webkit_web_view_get_uri(view);
  auto page = url::parse(uri != nullptr ? uri : "");
  const FrameNotes* notes = frame_notes_of(view);
  if (!page || notes == nullptr) {
    webkit_permission_request_deny(request);
    return;
  }
  ClipboardDecision decision = decide_clipboard_read(page.value(), notes->frame_origins(),
                                                     state->config, state->clipboard_answers);
  switch (decision.verdict) {
    case PermissionVerdict::Allow:
      answer(request, true);
      break;
    case PermissionVerdict::Deny:
      answer(request, false);
      break;
    case PermissionVerdict::Ask:
      ask_permission(state->window, view, request, decision.host, decision.question,
                     [state, host = decision.host](bool allowed) {
                       state->clipboard_answers[host] = allowed;
                     });
      break;
  }
}

struct Lookup {
  PermissionState* state;
  ObjectPtr<WebKitPermissionRequest> request;
  url::Url page;
  MediaRequest asked;
};

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                               gpointer data) {
  auto* state = static_cast<PermissionState*>(data);
  if (take_notification_permission_request(view, state->window, request)) {
    return TRUE;
  }
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) {
    decide_clipboard(state, view, request);
    return TRUE;
  }
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    webkit_permission_request_deny(request);
    return TRUE;
  }
  MediaRequest asked = media_request_of(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request));
  const char* uri = webkit_web_view_get_uri(view);
  auto page = url::parse(uri != nullptr ? uri : "");
  if (!page || !page_may_ask_for_capture(page.value(), asked, state->config)) {
    webkit_permission_request_deny(request);
    return TRUE;
  }
  // The engine names no asking frame: the page's frame elements tell which could have asked.
  std::string body(kCaptureFramesScript);
  auto* lookup = new Lookup{
      state, ObjectPtr<WebKitPermissionRequest>(WEBKIT_PERMISSION_REQUEST(g_object_ref(request))),
      std::move(page).value(), asked};
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), static_cast<gssize>(body.size()), nullptr, kFrameWorld, nullptr,
      state->cancellable.get(),
      +[](GObject* source, GAsyncResult* result, gpointer pending) {
        std::unique_ptr<Lookup> found(static_cast<Lookup*>(pending));
        GError* raw_error = nullptr;
        ObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &raw_error));
        ErrorPtr error(raw_error);
        if (!g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
          // What cannot be looked at counts as a frame that cannot be named.
          decide(found->state, WEBKIT_WEB_VIEW(source), found->request.get(), found->page,
                 found->asked, frames_of(value.get()));
        }
      },
      lookup);
  return TRUE;
}

}  // namespace

void attach_permission_requests(WebKitWebView* view, GtkWindow* window,
                                const AppConfiguration& config) {
  auto* state = new PermissionState{config, MediaAnswers{}, ClipboardAnswers{}, window};
  g_object_set_data_full(
      G_OBJECT(view), "vornik-permissions", state,
      +[](gpointer data) { delete static_cast<PermissionState*>(data); });
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), state);
}

}  // namespace vornik::platform::gtk
