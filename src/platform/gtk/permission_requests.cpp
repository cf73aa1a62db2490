/*
 * Takes a view's permission requests, sorts them by GObject type and sends each down the route
 * that permission_route picks for its kind. Clipboard requests are decided at once from the frame
 * notes already gathered, while capture requests first run a script that lists the page's frames
 * and are decided when it answers. Both end in allowing, denying or asking through ask_permission,
 * and an answer worth keeping goes into the PermissionState, where later decisions see it. That
 * state belongs to the view, and its end cancels any script still running.
 */
#include "platform/gtk/permission_requests.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "names/shared_names.hpp"
#include "platform/gtk/desktop_notifications.hpp"
#include "platform/gtk/frame_notes.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/permission_question.hpp"
#include "platform/gtk/script_calls.hpp"
#include "url/url.hpp"
#include "web_features/capture_asker.hpp"
#include "web_features/capture_frames.hpp"
#include "web_features/capture_grant.hpp"
#include "web_features/clipboard_permission.hpp"
#include "web_features/media_permission.hpp"
#include "web_features/permission_kinds.hpp"

namespace vornik::platform::gtk {
namespace {

// One per view, deleted with it. The answers are held in memory alone, and the window is a plain
// pointer that this does not keep alive.
struct PermissionState {
  AppConfiguration config;
  MediaAnswers answers;
  ClipboardAnswers clipboard_answers;
  GtkWindow* window;
  ObjectPtr<GCancellable> cancellable{g_cancellable_new()};

  // The pending frame script holds a raw pointer to this state. Once cancelled, call_script drops
  // its answer, so the callback does not run on a deleted state.
  ~PermissionState() { g_cancellable_cancel(cancellable.get()); }
};

MediaRequest media_request_of(WebKitUserMediaPermissionRequest* request) {
  MediaRequest media;
  media.microphone = webkit_user_media_permission_is_for_audio_device(request) != FALSE;
  // A request for the display sets the screen and skips the camera test, so a single request is
  // never marked as both. The microphone is read separately and can go with either.
  if (webkit_user_media_permission_is_for_display_device(request)) {
    media.screen = true;
  } else {
    media.camera = webkit_user_media_permission_is_for_video_device(request) != FALSE;
  }
  return media;
}

void ask(PermissionState* state, WebKitWebView* view, WebKitPermissionRequest* request,
         std::string host, std::string key, const std::string& text, const MediaRequest& asked) {
  // The key and the asked devices travel with the callback, so the answer is recorded for exactly
  // what was asked, even if another request arrives while the dialog is open. Nothing is recorded
  // when the question's rule keeps no answer.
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
      // The dialog is given the page's host, while the answer is filed under the key that the
      // decision chose.
      ask(state, view, request, std::string(page.host()), std::move(decision.answers_key),
          decision.question, asked);
      break;
  }
}

// What cannot be looked at counts as a frame that cannot be named.
std::vector<CaptureFrame> frames_of(JSCValue* value) {
  // A null value is what call_script gives when the script failed. It is passed on as no list at
  // all, which the parser can tell from a string that lists no frames.
  if (value == nullptr || !jsc_value_is_string(value)) {
    return parse_capture_frames(std::nullopt);
  }
  CharPtr text(jsc_value_to_string(value));
  return parse_capture_frames(std::string_view(text ? text.get() : ""));
}

// The engine waits for the answer before the page can run anything, so what is known of its
// frames is what they told as they loaded.
void decide_clipboard(PermissionState* state, WebKitWebView* view,
                      WebKitPermissionRequest* request) {
  const char* uri = webkit_web_view_get_uri(view);
  auto page = url::parse(uri != nullptr ? uri : "");
  const FrameNotes* notes = frame_notes_of(view);
  // Without a readable address or any frame notes there is nothing to decide on, so the request is
  // denied and the user is not asked.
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
                       // Filed by host, so a later answer for the same host replaces the earlier
                       // one.
                       state->clipboard_answers[host] = allowed;
                     });
      break;
  }
}

// Tests the request's runtime type, one class after another. A type that matches none becomes
// Other, so a new kind of request needs a test here before it can have a route of its own.
PermissionKind kind_of(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
    return PermissionKind::Notifications;
  }
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) {
    return PermissionKind::ClipboardRead;
  }
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    return PermissionKind::Capture;
  }
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) {
    return PermissionKind::Geolocation;
  }
  if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) {
    return PermissionKind::PointerLock;
  }
  if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) {
    return PermissionKind::DeviceInfo;
  }
  if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request)) {
    return PermissionKind::MediaKeySystem;
  }
  if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)) {
    return PermissionKind::WebsiteData;
  }
  return PermissionKind::Other;
}

void decide_capture_request(PermissionState* state, WebKitWebView* view,
                            WebKitPermissionRequest* request) {
  MediaRequest asked = media_request_of(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request));
  const char* uri = webkit_web_view_get_uri(view);
  auto page = url::parse(uri != nullptr ? uri : "");
  // The parse is tested first because the page's value exists only when it succeeded. A page that
  // may not ask at all is turned away here, before any script runs.
  if (!page || !page_may_ask_for_capture(page.value(), asked, state->config)) {
    webkit_permission_request_deny(request);
    return;
  }
  // The engine names no asking frame: the page's frame elements tell which could have asked.
  auto held = std::make_shared<ObjectPtr<WebKitPermissionRequest>>(
      WEBKIT_PERMISSION_REQUEST(g_object_ref(request)));
  // The page is captured as it was when it asked, so the decision is about that address even if
  // the view moves on before the script answers.
  call_script(
      view, kCaptureFramesScript, nullptr, kFrameWorld, state->cancellable.get(),
      [state, held, page = std::move(page).value(), asked](WebKitWebView* source, JSCValue* value) {
        decide(state, source, held->get(), page, asked, frames_of(value));
      });
}

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                               gpointer data) {
  auto* state = static_cast<PermissionState*>(data);
  switch (permission_route(kind_of(request))) {
    case PermissionRoute::Notification:
      take_notification_permission_request(view, state->window, request);
      break;
    case PermissionRoute::Clipboard:
      decide_clipboard(state, view, request);
      break;
    case PermissionRoute::Capture:
      decide_capture_request(state, view, request);
      break;
    case PermissionRoute::Refused:
      webkit_permission_request_deny(request);
      break;
  }
  // Tells WebKit that the request is taken, so its default handling, a denial, does not run. The
  // real answer may still come later, from the frame script or the dialog.
  return TRUE;
}

}  // namespace

// Call once for a view: a second call would replace the stored state and delete the one that the
// first handler still points to.
void attach_permission_requests(WebKitWebView* view, GtkWindow* window,
                                const AppConfiguration& config) {
  auto* state = new PermissionState{config, MediaAnswers{}, ClipboardAnswers{}, window};
  g_object_set_data_full(
      G_OBJECT(view), "vornik-permissions", state,
      +[](gpointer data) { delete static_cast<PermissionState*>(data); });
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), state);
}

}  // namespace vornik::platform::gtk
