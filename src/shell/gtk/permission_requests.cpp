/*
 * Settles the permission requests of a web view. on_permission_request offers each one to the
 * notification code, refuses what is left unless it is for user media, and lets
 * decide_media_request allow it, deny it or have ask put a dialog to the user. on_answer later
 * settles the request that the dialog kept waiting and records the choice in the MediaAnswers that
 * later decisions are given.
 */
#include "shell/gtk/permission_requests.hpp"

#include <string>

#include "shell/gtk/desktop_notifications.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "url/url.hpp"
#include "web_features/media_permission.hpp"
#include "web_features/permission_texts.hpp"

namespace vornik::shell::gtk {
namespace {

// One per view, owned by the view's object data and deleted with it. The window is a bare pointer
// and is not kept alive from here.
struct PermissionState {
  AppConfiguration config;
  MediaAnswers answers;
  GtkWindow* window;
};

// Carries what on_answer needs once on_permission_request has returned. The dialog's signal
// connection owns it; state and view are borrowed.
struct PendingQuestion {
  PermissionState* state;
  WebKitWebView* view;
  ObjectPtr<WebKitPermissionRequest> request;
  std::string host;
  MediaRequest asked;
};

MediaRequest media_request_of(WebKitUserMediaPermissionRequest* request) {
  MediaRequest media;
  media.microphone = webkit_user_media_permission_is_for_audio_device(request) != FALSE;
  // Screen and camera exclude each other: a request for sound and a display sets microphone and
  // screen, and leaves camera at its default.
  if (webkit_user_media_permission_is_for_display_device(request)) {
    media.screen = true;
  } else {
    media.camera = webkit_user_media_permission_is_for_video_device(request) != FALSE;
  }
  return media;
}

// The host of the view's current page, or empty when that is not the host that was asked.
bool still_on_host(WebKitWebView* view, const std::string& host) {
  const char* uri = webkit_web_view_get_uri(view);
  auto page = url::parse(uri != nullptr ? uri : "");
  // Another page of the same host still counts; an address that is missing, unparsable or without
  // a host does not.
  return page && page->has_host() && page->host() == host;
}

void on_answer(GtkDialog* dialog, int response, gpointer data) {
  auto* question = static_cast<PendingQuestion*>(data);
  // Closing the dialog without a choice gives some other response, so both flags are false: the
  // request is denied, but no answer is recorded.
  bool answered = response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_REJECT;
  bool allowed = response == GTK_RESPONSE_ACCEPT;
  // The answer belongs to the page that asked; a page of another host since gets nothing.
  if (!still_on_host(question->view, question->host)) {
    allowed = false;
    answered = false;
  }
  if (answered) {
    question->state->answers.record(question->host, question->asked, allowed);
  }
  if (allowed) {
    webkit_permission_request_allow(question->request.get());
  } else {
    webkit_permission_request_deny(question->request.get());
  }
  // This comes last because the connection that owns question goes with the dialog.
  gtk_window_destroy(GTK_WINDOW(dialog));
}

void ask(PermissionState* state, WebKitWebView* view, WebKitPermissionRequest* request,
         std::string host, const MediaRequest& asked) {
  std::string text = media_request_text(host, asked);
  GtkWidget* dialog = gtk_message_dialog_new(state->window, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                             GTK_BUTTONS_NONE, "%s", text.c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), permission_texts::kDontAllow, GTK_RESPONSE_REJECT,
                         permission_texts::kAllow, GTK_RESPONSE_ACCEPT, nullptr);
  // The default button is the refusing one, so allowing takes a deliberate choice.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
  // Goes with the window, and with it the view and the state the answer would need.
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  // The extra reference keeps the request alive after the signal handler returns, which happens
  // before the user answers.
  auto* question = new PendingQuestion{
      state, view,
      ObjectPtr<WebKitPermissionRequest>(WEBKIT_PERMISSION_REQUEST(g_object_ref(request))),
      std::move(host), asked};
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(on_answer), question,
      +[](gpointer data, GClosure*) { delete static_cast<PendingQuestion*>(data); },
      G_CONNECT_DEFAULT);
  gtk_window_present(GTK_WINDOW(dialog));
}

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                               gpointer data) {
  auto* state = static_cast<PermissionState*>(data);
  // This has to come before the next check, which would deny a notification request as not being
  // user media.
  if (take_notification_permission_request(view, state->window, request)) {
    return TRUE;
  }
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    webkit_permission_request_deny(request);
    return TRUE;
  }
  MediaRequest asked = media_request_of(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request));
  // The engine names no requesting frame; it has already refused frames of other origins
  // that their page did not delegate capture to, so the top-level page answers for the rest.
  const char* uri = webkit_web_view_get_uri(view);
  auto page = url::parse(uri != nullptr ? uri : "");
  if (!page) {
    webkit_permission_request_deny(request);
    return TRUE;
  }
  switch (decide_media_request(page.value(), asked, state->config, state->answers)) {
    case PermissionVerdict::Allow:
      webkit_permission_request_allow(request);
      break;
    case PermissionVerdict::Deny:
      webkit_permission_request_deny(request);
      break;
    case PermissionVerdict::Ask:
      ask(state, view, request, std::string(page->host()), asked);
      break;
  }
  // TRUE tells WebKit that the request is taken care of, also when the answer is still to come
  // from the dialog.
  return TRUE;
}

}  // namespace

// Call this once per view: setting the same data key again would delete the first state while the
// first handler still points to it.
void attach_permission_requests(WebKitWebView* view, GtkWindow* window,
                                const AppConfiguration& config) {
  auto* state = new PermissionState{config, MediaAnswers{}, window};
  g_object_set_data_full(
      G_OBJECT(view), "vornik-permissions", state,
      +[](gpointer data) { delete static_cast<PermissionState*>(data); });
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), state);
}

}  // namespace vornik::shell::gtk
