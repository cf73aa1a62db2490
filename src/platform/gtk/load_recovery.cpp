#include "platform/gtk/load_recovery.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <utility>

#include "page/notice_page.hpp"
#include "page/notice_texts.hpp"
#include "platform/gtk/scripts.hpp"

namespace vornik::platform::gtk {
namespace {

constexpr const char* kRecoveryKey = "vornik-load-recovery";

LoadError to_load_error(const GError* error) {
  if (error == nullptr) {
    return LoadError::Other;
  }
  if (error->domain == WEBKIT_NETWORK_ERROR) {
    return error->code == WEBKIT_NETWORK_ERROR_CANCELLED ? LoadError::Cancelled : LoadError::Other;
  }
  if (error->domain == WEBKIT_POLICY_ERROR) {
    return error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE
               ? LoadError::Cancelled
               : LoadError::Other;
  }
  if (error->domain == G_RESOLVER_ERROR) {
    return LoadError::NameNotResolved;
  }
  if (error->domain == G_TLS_ERROR) {
    return error->code == G_TLS_ERROR_BAD_CERTIFICATE ? LoadError::TlsCertificate
                                                      : LoadError::TlsHandshake;
  }
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CANCELLED:
        return LoadError::Cancelled;
      case G_IO_ERROR_CONNECTION_REFUSED:
        return LoadError::ConnectionRefused;
      case G_IO_ERROR_CONNECTION_CLOSED:
      case G_IO_ERROR_NOT_CONNECTED:
        return LoadError::ConnectionReset;
      case G_IO_ERROR_HOST_UNREACHABLE:
      case G_IO_ERROR_NETWORK_UNREACHABLE:
        return LoadError::NoRoute;
      case G_IO_ERROR_TIMED_OUT:
        return LoadError::TimedOut;
      default:
        return LoadError::Other;
    }
  }
  return LoadError::Other;
}

// What was wrong with the certificate, in the engine's absence of a message of its own.
std::string certificate_problems(GTlsCertificateFlags errors) {
  struct Flag {
    GTlsCertificateFlags flag;
    const char* text;
  };
  static const Flag kFlags[] = {
      {G_TLS_CERTIFICATE_UNKNOWN_CA, "issuer not trusted"},
      {G_TLS_CERTIFICATE_BAD_IDENTITY, "issued for another host"},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, "not yet valid"},
      {G_TLS_CERTIFICATE_EXPIRED, "expired"},
      {G_TLS_CERTIFICATE_REVOKED, "revoked"},
      {G_TLS_CERTIFICATE_INSECURE, "insecure algorithm"},
      {G_TLS_CERTIFICATE_GENERIC_ERROR, "invalid"},
  };
  std::string text = "Unacceptable TLS certificate";
  const char* separator = ": ";
  for (const Flag& flag : kFlags) {
    if ((errors & flag.flag) != 0) {
      text += separator;
      text += flag.text;
      separator = ", ";
    }
  }
  return text;
}

bool is_web_url(const std::string& text) {
  auto parsed = url::parse(text);
  return parsed && (parsed.value().scheme() == "https" || parsed.value().scheme() == "http");
}

}  // namespace

LoadRecovery::LoadRecovery(WebKitWebView* view, std::string home_url)
    : view_(view),
      monitor_(g_network_monitor_get_default()),
      cancellable_(g_cancellable_new()),
      home_url_(std::move(home_url)) {
  g_object_set_data(G_OBJECT(view_), kRecoveryKey, this);
  g_object_weak_ref(G_OBJECT(view_), on_view_gone, this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(on_load_failed), this);
  g_signal_connect(view_, "load-failed-with-tls-errors", G_CALLBACK(on_tls_errors), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(monitor_, "network-changed", G_CALLBACK(on_network_changed), this);
}

LoadRecovery::~LoadRecovery() {
  stop_timer();
  g_cancellable_cancel(cancellable_);
  g_object_unref(cancellable_);
  g_signal_handlers_disconnect_by_data(monitor_, this);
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

std::optional<bool> LoadRecovery::decide_own_page(const url::Url& target) {
  if (!is_notice_page(target)) {
    return std::nullopt;
  }
  if (is_notice_retry(target)) {
    // The notice page's own Try again: nothing to show, the failed page is loaded instead.
    if (showing_notice_) {
      try_again(Via::CurrentDocument);
    }
    return false;
  }
  if (notice_pending_) {
    notice_pending_ = false;
    return true;
  }
  return false;
}

gboolean LoadRecovery::on_load_failed(WebKitWebView*, WebKitLoadEvent event, const char* uri,
                                      GError* error, gpointer self) {
  // A page that has shown part of itself stays as it is; Reload is there for it.
  if (event == WEBKIT_LOAD_COMMITTED || uri == nullptr) {
    return FALSE;
  }
  auto* recovery = static_cast<LoadRecovery*>(self);
  auto parsed = url::parse(uri);
  if (!parsed || is_notice_page(parsed.value())) {
    return FALSE;
  }
  LoadError kind = to_load_error(error);
  if (!decide_load_failure(parsed.value(), kind, recovery->network())) {
    if (kind == LoadError::Cancelled) {
      return FALSE;
    }
    // Refused by the engine (an address it cannot show, a scheme it has no handler for): its
    // own error text would show bare on the dark background. The page shown stays instead.
    recovery->leave_if_blank(uri);
    return TRUE;
  }
  recovery->failed(uri, kind, error != nullptr ? error->message : "");
  return TRUE;
}

gboolean LoadRecovery::on_tls_errors(WebKitWebView*, const char* uri, GTlsCertificate*,
                                     GTlsCertificateFlags errors, gpointer self) {
  auto* recovery = static_cast<LoadRecovery*>(self);
  auto parsed = url::parse(uri != nullptr ? uri : "");
  if (!parsed ||
      !decide_load_failure(parsed.value(), LoadError::TlsCertificate, recovery->network())) {
    return FALSE;
  }
  recovery->failed(uri, LoadError::TlsCertificate, certificate_problems(errors));
  return TRUE;
}

void LoadRecovery::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* recovery = static_cast<LoadRecovery*>(self);
  if (event == WEBKIT_LOAD_FINISHED && recovery->went_back_) {
    // The page gone back to may be a blank one that sent the window on before.
    recovery->went_back_ = false;
    recovery->leave_if_blank(recovery->committed_url_);
    return;
  }
  if (event != WEBKIT_LOAD_COMMITTED) {
    return;
  }
  const char* uri = webkit_web_view_get_uri(view);
  auto parsed = url::parse(uri != nullptr ? uri : "");
  recovery->committed_url_ = uri != nullptr ? uri : "";
  recovery->leaving_ = false;
  recovery->showing_notice_ = parsed && is_notice_page(parsed.value());
  if (!recovery->showing_notice_) {
    // Any other page in the window ends the failure, whether it came by retrying or not.
    recovery->stop_timer();
    recovery->failure_.reset();
    return;
  }
  if (!recovery->failure_) {
    // A notice page left over in the history stands for the page it failed to show.
    if (auto notice = parse_notice_page_url(parsed.value());
        notice && is_web_url(notice->failed_url)) {
      recovery->failure_ = Failure{
          notice->failed_url, FailureDecision{notice->cause, Retry::ByUserOnly}, 0, notice->detail};
      recovery->try_again(Via::CurrentDocument);
    }
  }
}

void LoadRecovery::on_network_changed(GNetworkMonitor*, gboolean available, gpointer self) {
  auto* recovery = static_cast<LoadRecovery*>(self);
  if (recovery->view_ != nullptr && recovery->failure_ && recovery->showing_notice_ &&
      !webkit_web_view_is_loading(recovery->view_) &&
      retries_when_network_returns(recovery->failure_->decision,
                                   available ? Network::Available : Network::Unavailable)) {
    recovery->try_again(Via::CurrentDocument);
  }
}

void LoadRecovery::failed(const std::string& uri, LoadError error, std::string detail) {
  auto decision = decide_load_failure(url::parse(uri).value(), error, network());
  int attempt = failure_ && failure_->url == uri ? failure_->attempt + 1 : 0;
  failure_ = Failure{uri, *decision, attempt, std::move(detail)};
  // A page that failed to load again (Reload) is still shown: the notice takes its place.
  show(showing_notice_ || uri == committed_url_ ? Via::CurrentDocument : Via::NewLoad);
}

void LoadRecovery::show_crashed() {
  if (view_ == nullptr) {
    return;
  }
  std::string uri;
  if (showing_notice_ && failure_) {
    uri = failure_->url;
  } else if (const char* current = webkit_web_view_get_uri(view_)) {
    uri = current;
  }
  failure_ = Failure{uri, crash_decision(), 0, ""};
  // The dead process runs no script: the page comes by a load of its own.
  show(Via::NewLoad);
}

void LoadRecovery::reload_after_crash() {
  if (view_ == nullptr) {
    return;
  }
  if (showing_notice_ && failure_) {
    try_again(Via::NewLoad);
  } else {
    webkit_web_view_reload(view_);
  }
}

void LoadRecovery::reload(ReloadKind kind) {
  if (view_ == nullptr) {
    return;
  }
  if (showing_notice_ && failure_) {
    try_again(Via::CurrentDocument);
  } else if (kind == ReloadKind::BypassCache) {
    webkit_web_view_reload_bypass_cache(view_);
  } else {
    webkit_web_view_reload(view_);
  }
}

void LoadRecovery::show(Via via) {
  stop_timer();
  if (view_ == nullptr || !failure_) {
    return;
  }
  Notice notice{failure_->decision.cause, failure_->url, failure_->detail, std::nullopt};
  if (failure_->decision.retry == Retry::Automatic) {
    int delay = retry_delay_seconds(failure_->attempt);
    notice.retry_in_seconds = delay;
    timer_ = g_timeout_add_seconds(static_cast<guint>(delay), on_timer, this);
  }
  std::string target = notice_page_url(notice);
  notice_pending_ = true;
  if (via == Via::CurrentDocument) {
    // In place of the document shown now, so that notices never pile up in the history.
    std::string script = "location.replace(" + nlohmann::json(target).dump() + ");";
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  } else {
    webkit_web_view_load_uri(view_, target.c_str());
  }
}

void LoadRecovery::try_again(Via via) {
  stop_timer();
  if (view_ == nullptr || !failure_) {
    return;
  }
  const std::string& target = failure_->url;
  if (via == Via::CurrentDocument && showing_notice_ && is_web_url(target)) {
    // The failed page takes the notice's place in the history: Back never lands on it.
    std::string script = "location.replace(" + nlohmann::json(target).dump() + ");";
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  } else {
    webkit_web_view_load_uri(view_, target.c_str());
  }
}

void LoadRecovery::after_refusal(bool user_gesture) {
  // What the user asked for and did not get leaves them where they were, on a page they see.
  if (!user_gesture) {
    leave_if_blank(committed_url_);
  }
}

void LoadRecovery::leave_if_blank(std::string fallback_url) {
  if (view_ == nullptr || leaving_ || showing_notice_ || notice_pending_) {
    return;
  }
  std::string body(kBlankCheckScript);
  struct Check {
    LoadRecovery* recovery;
    std::string fallback_url;
  };
  webkit_web_view_call_async_javascript_function(
      view_, body.c_str(), static_cast<gssize>(body.size()), nullptr, kFrameWorld, nullptr,
      cancellable_,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Check> check(static_cast<Check*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        bool cancelled =
            error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        // A view with no document to ask has nothing to show either.
        bool blank = !cancelled && (value == nullptr || !jsc_value_is_boolean(value) ||
                                    jsc_value_to_boolean(value));
        g_clear_error(&error);
        g_clear_object(&value);
        if (blank) {
          check->recovery->leave_blank_page(check->fallback_url);
        }
      },
      new Check{this, std::move(fallback_url)});
}

void LoadRecovery::leave_blank_page(const std::string& fallback_url) {
  if (view_ == nullptr || leaving_ || showing_notice_ || notice_pending_) {
    return;
  }
  leaving_ = true;
  // Back to the page before, unless the window was sent back here a moment ago: two pages
  // that send it to each other would never let the user out.
  constexpr gint64 kBounce = 5 * G_USEC_PER_SEC;
  gint64 now = g_get_monotonic_time();
  bool bounced = last_back_us_ != 0 && now - last_back_us_ < kBounce && left_url_ == committed_url_;
  if (!bounced && webkit_web_view_can_go_back(view_)) {
    last_back_us_ = now;
    left_url_ = committed_url_;
    went_back_ = true;
    webkit_web_view_go_back(view_);
    return;
  }
  std::string page = committed_url_.empty() ? fallback_url : committed_url_;
  failure_ = Failure{home_url_.empty() ? page : home_url_, not_shown_decision(), 0, page};
  show(committed_url_.empty() ? Via::NewLoad : Via::CurrentDocument);
}

gboolean LoadRecovery::on_timer(gpointer self) {
  auto* recovery = static_cast<LoadRecovery*>(self);
  if (recovery->view_ != nullptr && webkit_web_view_is_loading(recovery->view_)) {
    // Something is loading already, by the user's hand or a page's: that load decides, and
    // trying now would cut it off. Should it come to nothing, try a moment later.
    recovery->timer_ = g_timeout_add_seconds(1, on_timer, self);
    return G_SOURCE_REMOVE;
  }
  recovery->timer_ = 0;
  recovery->try_again(Via::CurrentDocument);
  return G_SOURCE_REMOVE;
}

void LoadRecovery::stop_timer() {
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
  } else if (kind == ReloadKind::BypassCache) {
    webkit_web_view_reload_bypass_cache(view);
  } else {
    webkit_web_view_reload(view);
  }
}

}  // namespace vornik::platform::gtk
