/*
 * Passes what happens to a web view (failed loads, load progress, network changes, a dead web
 * process, reload requests) to `recovery_` and carries out the actions it answers with. Entry
 * points gather the facts, call `recovery_` and give the result to apply(). The timer and the
 * blank check finish later and come back through apply() with further actions. The view may go
 * before this object does: on_view_gone clears `view_`, and from then on StopTimer is the one
 * action with an effect.
 */
#include "platform/gtk/load_recovery.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "names/shared_names.hpp"
#include "page/frame_scripts.hpp"
#include "page/notice_page.hpp"
#include "platform/gtk/load_errors.hpp"
#include "platform/gtk/script_calls.hpp"

namespace vornik::platform::gtk {
namespace {

constexpr const char* kRecoveryKey = "vornik-load-recovery";

// Goes straight to the engine. apply() needs this for ReloadPage: reload_view() would find the
// recovery object again and ask it for another decision instead of reloading.
void reload_view_itself(WebKitWebView* view, ReloadKind kind) {
  if (kind == ReloadKind::BypassCache) {
    webkit_web_view_reload_bypass_cache(view);
  } else {
    webkit_web_view_reload(view);
  }
}

}  // namespace

LoadRecovery::LoadRecovery(WebKitWebView* view, std::string home_url)
    : view_(view), monitor_(g_network_monitor_get_default()), recovery_(std::move(home_url)) {
  // Lets reload_view() get from the view to this object. The pointer is not owned, and a second
  // LoadRecovery on the same view would take its place.
  g_object_set_data(G_OBJECT(view_), kRecoveryKey, this);
  g_object_weak_ref(G_OBJECT(view_), on_view_gone, this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(on_load_failed), this);
  g_signal_connect(view_, "load-failed-with-tls-errors", G_CALLBACK(on_tls_errors), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  // The monitor is the process-wide default and can outlive this object, so the destructor has to
  // take this handler off itself.
  g_signal_connect(monitor_, "network-changed", G_CALLBACK(on_network_changed), this);
}

LoadRecovery::~LoadRecovery() {
  // The timer and the blank check's callback both hold `this`, so they are ended whether or not
  // the view still exists.
  stop_timer();
  g_cancellable_cancel(cancellable_.get());
  g_signal_handlers_disconnect_by_data(monitor_, this);
  // Once the view is gone its weak reference has already fired, and the pointer must not be
  // touched.
  if (view_ != nullptr) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_set_data(G_OBJECT(view_), kRecoveryKey, nullptr);
    g_object_weak_unref(G_OBJECT(view_), on_view_gone, this);
  }
}

void LoadRecovery::on_view_gone(gpointer self, GObject*) {
  auto* recovery = static_cast<LoadRecovery*>(self);
  recovery->stop_timer();
  recovery->view_ = nullptr;
}

Network LoadRecovery::network() const {
  return g_network_monitor_get_network_available(monitor_) ? Network::Available
                                                           : Network::Unavailable;
}

bool LoadRecovery::loading() const {
  return view_ != nullptr && webkit_web_view_is_loading(view_);
}

std::optional<bool> LoadRecovery::decide_own_page(const url::Url& target) {
  OwnPageGate gate = recovery_.navigation(target);
  apply(gate.actions);
  return gate.go_on;
}

gboolean LoadRecovery::on_load_failed(WebKitWebView*, WebKitLoadEvent event, const char* uri,
                                      GError* error, gpointer self) {
  auto* recovery = static_cast<LoadRecovery*>(self);
  // A null uri or error becomes an empty string, and load_error_of() turns a null error into
  // Other. The last value is true when the load broke off after the page had committed.
  FailureAnswer answer = recovery->recovery_.load_failed(LoadFailed{
      uri != nullptr ? uri : "", load_error_of(error), error != nullptr ? error->message : "",
      recovery->network(), event == WEBKIT_LOAD_COMMITTED});
  recovery->apply(answer.actions);
  // TRUE tells the engine that the failure is dealt with, which keeps its own error page away.
  return answer.handled ? TRUE : FALSE;
}

gboolean LoadRecovery::on_tls_errors(WebKitWebView*, const char* uri, GTlsCertificate*,
                                     GTlsCertificateFlags errors, gpointer self) {
  auto* recovery = static_cast<LoadRecovery*>(self);
  FailureAnswer answer = recovery->recovery_.certificate_refused(
      uri != nullptr ? uri : "", certificate_problems_text(certificate_problems(errors)),
      recovery->network());
  recovery->apply(answer.actions);
  return answer.handled ? TRUE : FALSE;
}

void LoadRecovery::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* recovery = static_cast<LoadRecovery*>(self);
  // The engine emits the finished event after a failed load too, so finished() also follows
  // load_failed().
  if (event == WEBKIT_LOAD_FINISHED) {
    recovery->apply(recovery->recovery_.finished());
  } else if (event == WEBKIT_LOAD_COMMITTED) {
    const char* uri = webkit_web_view_get_uri(view);
    recovery->apply(recovery->recovery_.committed(uri != nullptr ? uri : ""));
  }
}

void LoadRecovery::on_network_changed(GNetworkMonitor*, gboolean available, gpointer self) {
  auto* recovery = static_cast<LoadRecovery*>(self);
  recovery->apply(recovery->recovery_.network_changed(
      available ? Network::Available : Network::Unavailable, recovery->loading()));
}

gboolean LoadRecovery::on_timer(gpointer self) {
  auto* recovery = static_cast<LoadRecovery*>(self);
  // This source ends by returning G_SOURCE_REMOVE, so its id is forgotten first. Clearing it after
  // apply() would lose the id of a timer that a StartTimer action had just set.
  recovery->timer_ = 0;
  recovery->apply(recovery->recovery_.timer_fired(recovery->loading()));
  return G_SOURCE_REMOVE;
}

void LoadRecovery::process_died() {
  const char* current = view_ != nullptr ? webkit_web_view_get_uri(view_) : nullptr;
  apply(recovery_.process_died(RecoveryClock::now(), current != nullptr ? current : ""));
}

void LoadRecovery::reload(ReloadKind kind) {
  apply(recovery_.reload(kind));
}

void LoadRecovery::after_refusal(bool user_gesture) {
  apply(recovery_.refused(user_gesture));
}

void LoadRecovery::apply(const RecoveryActions& actions) {
  for (const RecoveryAction& action : actions) {
    std::visit(
        [this](const auto& step) {
          using Step = std::decay_t<decltype(step)>;
          // Tested before the view, because a timer has to be stoppable without one. `view_` is
          // checked again for each action in the list.
          if constexpr (std::is_same_v<Step, StopTimer>) {
            stop_timer();
          } else if (view_ == nullptr) {
            // The view is gone: nothing is left to act on.
          } else if constexpr (std::is_same_v<Step, ShowNotice>) {
            go(notice_page_url(step.notice), step.place);
          } else if constexpr (std::is_same_v<Step, LoadPage>) {
            go(step.url, step.place);
          } else if constexpr (std::is_same_v<Step, ReloadPage>) {
            reload_view_itself(view_, step.kind);
          } else if constexpr (std::is_same_v<Step, GoBack>) {
            webkit_web_view_go_back(view_);
          } else if constexpr (std::is_same_v<Step, StartTimer>) {
            // At most one timer is pending: a new one replaces the old, whose id would otherwise
            // be overwritten and could not be removed.
            stop_timer();
            timer_ = g_timeout_add_seconds(static_cast<guint>(step.seconds), on_timer, this);
          } else {
            static_assert(std::is_same_v<Step, CheckBlank>, "every recovery action is carried out");
            check_blank(step.fallback_url);
          }
        },
        action);
  }
}

void LoadRecovery::go(const std::string& target, Place place) {
  if (place == Place::InPlace) {
    // Dumping the URL as JSON makes it a quoted script string, so a quote inside it is escaped and
    // does not end the literal. location.replace takes over the current history entry, while
    // load_uri below is an ordinary navigation.
    run_script(view_, "location.replace(" + nlohmann::json(target).dump() + ");", nullptr);
  } else {
    webkit_web_view_load_uri(view_, target.c_str());
  }
}

void LoadRecovery::check_blank(std::string fallback_url) {
  call_script(view_, kBlankCheckScript, nullptr, kFrameWorld, cancellable_.get(),
              [this, fallback = std::move(fallback_url)](WebKitWebView*, JSCValue* value) {
                // Three outcomes: true, false, or nothing when the script gave no value or
                // something other than a boolean.
                std::optional<bool> blank;
                if (value != nullptr && jsc_value_is_boolean(value)) {
                  blank = jsc_value_to_boolean(value) != FALSE;
                }
                // The script answers asynchronously, so the view may have gone since it was
                // started.
                if (view_ == nullptr) {
                  return;
                }
                apply(recovery_.blank_checked(blank, fallback, RecoveryClock::now(),
                                              webkit_web_view_can_go_back(view_) != FALSE));
              });
}

void LoadRecovery::stop_timer() {
  // Zero stands for no timer, so repeated calls do nothing and g_source_remove is not given an id
  // that has already ended.
  if (timer_ != 0) {
    g_source_remove(timer_);
    timer_ = 0;
  }
}

void reload_view(WebKitWebView* view, ReloadKind kind) {
  if (view == nullptr) {
    return;
  }
  if (auto* recovery =
          static_cast<LoadRecovery*>(g_object_get_data(G_OBJECT(view), kRecoveryKey))) {
    recovery->reload(kind);
  } else {
    reload_view_itself(view, kind);
  }
}

}  // namespace vornik::platform::gtk
