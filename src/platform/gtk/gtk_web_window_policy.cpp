// The window's answers to the engine's questions: where a navigation may go, what a response
// becomes, what a new window is, and a failed load let go for a frame.

#include <algorithm>
#include <string>
#include <utility>

#include "downloads/download_admission.hpp"
#include "page/navigation_policy.hpp"
#include "page/window_rules.hpp"
#include "platform/gtk/engine_downloads.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/gtk_web_window.hpp"

namespace vornik::platform::gtk {
namespace {

// Once the refused navigation is done with, the window goes to `uri` instead.
void load_instead(WebKitWebView* view, const std::string& uri) {
  // Heap-allocated and never moved, because a GWeakRef has to stay at the address where it was
  // initialised until it is cleared.
  struct Pending {
    GWeakRef view;
    std::string uri;
  };
  auto* pending = new Pending{{}, uri};
  g_weak_ref_init(&pending->view, view);
  // The load runs from a later turn of the main loop, by which time the handler that refused the
  // navigation has returned its answer to the engine.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      +[](gpointer data) -> gboolean {
        auto* waiting = static_cast<Pending*>(data);
        // The view can be destroyed before the callback runs: g_weak_ref_get then gives null and
        // nothing is loaded. Otherwise it gives a strong reference, which keeps the view in being
        // during the call.
        ObjectPtr<WebKitWebView> alive(static_cast<WebKitWebView*>(g_weak_ref_get(&waiting->view)));
        if (alive != nullptr) {
          webkit_web_view_load_uri(alive.get(), waiting->uri.c_str());
        }
        return G_SOURCE_REMOVE;
      },
      pending,
      +[](gpointer data) {
        // GLib calls this when the source goes away, whether or not the callback ran. The weak
        // reference must be cleared before its memory is freed, or GObject would keep a pointer
        // into it.
        auto* done = static_cast<Pending*>(data);
        g_weak_ref_clear(&done->view);
        delete done;
      });
}

}  // namespace

// Each handled type answers the decision exactly once and returns TRUE, which stops WebKit's own
// default. A type not listed here returns FALSE and is left to that default.
gboolean GtkWebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer self) {
  auto* window = static_cast<GtkWebWindow*>(self);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      if (window->decide_navigation(WEBKIT_NAVIGATION_POLICY_DECISION(decision))) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      window->ask_new_window(webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
      // Ignored whatever ask_new_window did: a download it started or a callback it called goes
      // its own way, apart from this decision.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      switch (window->decide_response(WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
        case ResponseStep::Show:
          webkit_policy_decision_use(decision);
          break;
        case ResponseStep::Download:
          webkit_policy_decision_download(decision);
          break;
        case ResponseStep::Refuse:
          webkit_policy_decision_ignore(decision);
          break;
      }
      return TRUE;
  }
  return FALSE;
}

// Returns whether this navigation goes on. An allowance given earlier is looked at first, then the
// window's rules. Side effects such as a replacement load or a frame reload come on top of that
// answer and don't alter it.
bool GtkWebWindow::decide_navigation(WebKitNavigationPolicyDecision* decision) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(decision);
  WebKitURIRequest* request =
      action != nullptr ? webkit_navigation_action_get_request(action) : nullptr;
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  // Covers a missing action and a missing request too, so the code below can count on a non-null
  // action.
  if (uri == nullptr) {
    return false;
  }
  shell::NavigationOrigin origin = origin_of(action);
  // Matches allow_once below. It has to come before the judgement, which would otherwise refuse
  // the reloaded frame again and ask the same question once more.
  if (frame_loads_.take_allowed(uri, FrameLoads::Clock::now())) {
    // A frame that the policy let load what it was refused at first; still for a frame only.
    frame_loads_.note_frame_only(uri, std::move(origin));
    return true;
  }
  WindowNavigation step = judge_window_navigation(
      uri, origin, [this](const url::Url& target) { return recovery_->decide_own_page(target); },
      settings_.on_navigation);
  if (step.frame_question) {
    // The question is moved into the callback because `step` ends with this call. The current
    // navigation is answered by step.go_on regardless; what the callback learns takes effect
    // through new loads.
    frames_.find_frame_source(uri, [this, question = std::move(*step.frame_question)](bool frame) {
      FrameAnswer answer = answer_frame_question(question, frame, settings_.on_navigation);
      if (answer.window_goes_to) {
        load_instead(view_, *answer.window_goes_to);
      }
      // The allowance is recorded before the reload, since the reload brings a new policy decision
      // that looks for it in take_allowed.
      if (answer.frames_load) {
        frame_loads_.allow_once(*answer.frames_load, FrameLoads::Clock::now());
        frames_.reload_frame_source(*answer.frames_load);
      }
    });
  }
  // Keeps the origin under this address, so that decide_response or on_load_failed can still put
  // it to the navigation policy if the load turns out to be the window's. It is not moved from
  // here, unlike above, because the refusal step below still reads it.
  if (step.frame_only) {
    frame_loads_.note_frame_only(uri, origin);
  }
  if (step.refused) {
    recovery_->after_refusal(origin.user_gesture);
  }
  return step.go_on;
}

// Returning TRUE keeps WebKit from showing its error page, FALSE lets it. Only an address noted as
// let go for a frame is taken over here; other failures stay with the engine.
gboolean GtkWebWindow::on_load_failed(WebKitWebView*, WebKitLoadEvent, const char* uri, GError*,
                                      gpointer self) {
  auto* window = static_cast<GtkWebWindow*>(self);
  // A failure brings a single address, so it is passed both as the one asked for and as the one
  // that answered, which decide_response gives separately.
  std::optional<shell::NavigationOrigin> origin =
      uri != nullptr ? window->frame_loads_.take_frame_only(uri, uri) : std::nullopt;
  if (!origin) {
    return FALSE;
  }
  if (auto address = url::parse(uri)) {
    answer_top_level_response(address.value(), *origin, window->settings_.on_navigation);
  }
  // The page before stays, with no page of the engine's in its place.
  return TRUE;
}

// The action must not be null: decide_navigation and ask_new_window both return before this call
// if it is. A missing request, header or view leaves the matching text empty.
shell::NavigationOrigin GtkWebWindow::origin_of(WebKitNavigationAction* action) const {
  shell::NavigationOrigin origin;
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  SoupMessageHeaders* headers =
      request != nullptr ? webkit_uri_request_get_http_headers(request) : nullptr;
  const char* referrer =
      headers != nullptr ? soup_message_headers_get_one(headers, "Referer") : nullptr;
  origin.referrer = referrer != nullptr ? referrer : "";
  const char* top = view_ != nullptr ? webkit_web_view_get_uri(view_) : nullptr;
  origin.top_url = top != nullptr ? top : "";
  // The frames are taken as FrameNotes knows them now, so an origin kept for later describes the
  // page at the time of the navigation, not at the time of the response.
  origin.frame_origins = frames_.frame_origins();
  origin.frame_documents = frames_.frame_documents();
  origin.user_gesture = webkit_navigation_action_is_user_gesture(action);
  return origin;
}

// Two questions in order: may the window show this address at all, and if so, is the response a
// page or a file? The first concerns only the main resource of the main frame, so a frame's own
// response goes straight to the second.
GtkWebWindow::ResponseStep GtkWebWindow::decide_response(WebKitResponsePolicyDecision* decision) {
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  const char* uri = response != nullptr ? webkit_uri_response_get_uri(response) : nullptr;
  auto address = url::parse(uri != nullptr ? uri : "");
  if (address && webkit_response_policy_decision_is_main_frame_main_resource(decision) &&
      !may_show_in_window(address.value(), *config_)) {
    // Let go for a frame, it came for the window: the policy says what becomes of it.
    WebKitURIRequest* request = webkit_response_policy_decision_get_request(decision);
    const char* asked = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    if (std::optional<shell::NavigationOrigin> origin =
            frame_loads_.take_frame_only(asked != nullptr ? asked : "", uri)) {
      answer_top_level_response(address.value(), *origin, settings_.on_navigation);
    }
    // Refused with or without a noted origin; the origin only decides whether the navigation
    // policy hears of the address.
    return ResponseStep::Refuse;
  }
  // With no place to save to, neither the type nor the Content-Disposition header is looked at.
  if (downloads_ == nullptr) {
    return ResponseStep::Show;
  }
  SoupMessageHeaders* headers =
      response != nullptr ? webkit_uri_response_get_http_headers(response) : nullptr;
  // A missing header is passed on as nullopt, so that it stays distinct from one that is present
  // but empty.
  const char* disposition =
      headers != nullptr ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  // The download that follows is judged like any other; a refused one leaves the page as it was.
  const ResponseHandling handling = vornik::decide_response(
      webkit_response_policy_decision_is_mime_type_supported(decision),
      disposition != nullptr ? std::optional<std::string_view>(disposition) : std::nullopt);
  return handling == ResponseHandling::Download ? ResponseStep::Download : ResponseStep::Show;
}

// Reached from the new-window policy decision and from the create signal. A download is tried
// first, and when one starts, on_new_window is not asked about the address.
void GtkWebWindow::ask_new_window(WebKitNavigationAction* action) {
  WebKitURIRequest* request =
      action != nullptr ? webkit_navigation_action_get_request(action) : nullptr;
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  // What a browser would show in a tab of its own, this window saves.
  if (uri != nullptr && downloads_ != nullptr && view_ != nullptr &&
      new_window_is_download(uri, EngineDownloads::describe(view_, uri), *config_)) {
    webkit_web_view_download_uri(view_, uri);
    return;
  }
  auto target = new_window_target(uri != nullptr ? uri : "");
  if (!target || !settings_.on_new_window || action == nullptr) {
    return;
  }
  // Whatever the answer, this shell never makes a second window.
  (void)settings_.on_new_window(*target, origin_of(action));
}

void GtkWebWindow::on_web_process_terminated(WebKitWebView*,
                                             WebKitWebProcessTerminationReason reason,
                                             gpointer self) {
  // The program's own ending of the process is no death to recover from.
  if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
    static_cast<GtkWebWindow*>(self)->recovery_->process_died();
  }
}

// A null return tells WebKit that no view was made for the request.
GtkWidget* GtkWebWindow::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  static_cast<GtkWebWindow*>(self)->ask_new_window(action);
  return nullptr;
}

}  // namespace vornik::platform::gtk
