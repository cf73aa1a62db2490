#include "page/recovery.hpp"

#include <utility>

namespace vornik {
namespace {

bool is_web_url(const std::string& text) {
  auto parsed = url::parse(text);
  return parsed && (parsed.value().scheme() == "https" || parsed.value().scheme() == "http");
}

}  // namespace

Recovery::Recovery(std::string home_url) : home_url_(std::move(home_url)) {}

OwnPageGate Recovery::navigation(const url::Url& target) {
  OwnPageGate gate;
  if (!is_notice_page(target)) {
    return gate;
  }
  gate.go_on = false;
  if (is_notice_retry(target)) {
    // The notice page's own Try again: nothing to show, the failed page is loaded instead.
    if (showing_notice_) {
      try_again(Place::InPlace, gate.actions);
    }
    return gate;
  }
  if (notice_pending_) {
    notice_pending_ = false;
    gate.go_on = true;
  }
  return gate;
}

RecoveryActions Recovery::refused(bool user_gesture) {
  RecoveryActions out;
  // What the user asked for and did not get leaves them where they were, on a page they see.
  if (!user_gesture) {
    leave_if_blank(committed_url_, out);
  }
  return out;
}

FailureAnswer Recovery::load_failed(const LoadFailed& failure) {
  FailureAnswer answer;
  // A page that has shown part of itself stays as it is; Reload is there for it. A cancelled
  // load gets no page from the engine either.
  if (failure.committed || failure.error == LoadError::Cancelled) {
    return answer;
  }
  // Every other failure left to the engine gets its own error text, bare on the dark
  // background: "The URL can't be shown" for an address the engine cannot load, "not found"
  // for one that a scheme of ours does not serve. So nothing is left to it.
  answer.handled = true;
  auto parsed = url::parse(failure.url);
  if (!parsed) {
    // An address the program cannot read, which the engine may still have tried: refused like
    // any the engine cannot show. The page shown stays.
    leave_if_blank(failure.url, answer.actions);
    return answer;
  }
  if (is_notice_page(parsed.value())) {
    // Not a page to stand for: what was shown before it is what stays.
    leave_if_blank(committed_url_, answer.actions);
    return answer;
  }
  auto decision = decide_load_failure(parsed.value(), failure.error, failure.network);
  if (!decision) {
    // Refused by the engine (an address it cannot show, a scheme it has no handler for, a page
    // of the program's own that it does not serve). The page shown stays instead.
    leave_if_blank(failure.url, answer.actions);
    return answer;
  }
  fail(failure.url, *decision, failure.detail, answer.actions);
  return answer;
}

FailureAnswer Recovery::certificate_refused(const std::string& url, std::string detail,
                                            Network network) {
  FailureAnswer answer;
  auto parsed = url::parse(url);
  auto decision = parsed ? decide_load_failure(parsed.value(), LoadError::TlsCertificate, network)
                         : std::nullopt;
  if (!decision) {
    return answer;
  }
  answer.handled = true;
  fail(url, *decision, std::move(detail), answer.actions);
  return answer;
}

void Recovery::fail(const std::string& url, FailureDecision decision, std::string detail,
                    RecoveryActions& out) {
  int attempt = failure_ && failure_->url == url ? failure_->attempt + 1 : 0;
  failure_ = Failure{url, decision, attempt, std::move(detail)};
  // A page that failed to load again (Reload) is still shown: the notice takes its place.
  show(showing_notice_ || url == committed_url_ ? Place::InPlace : Place::NewLoad, out);
}

RecoveryActions Recovery::committed(const std::string& url) {
  RecoveryActions out;
  auto parsed = url::parse(url);
  committed_url_ = url;
  leaving_ = false;
  showing_notice_ = parsed && is_notice_page(parsed.value());
  if (!showing_notice_) {
    // Any other page in the window ends the failure, whether it came by retrying or not.
    stop_timer(out);
    failure_.reset();
    return out;
  }
  if (!failure_) {
    // A notice page left over in the history stands for the page it failed to show.
    if (auto notice = parse_notice_page_url(parsed.value());
        notice && is_web_url(notice->failed_url)) {
      failure_ = Failure{notice->failed_url, FailureDecision{notice->cause, Retry::ByUserOnly}, 0,
                         notice->detail};
      try_again(Place::InPlace, out);
    }
  }
  return out;
}

RecoveryActions Recovery::finished() {
  RecoveryActions out;
  if (went_back_) {
    // The page gone back to may be a blank one that sent the window on before.
    went_back_ = false;
    leave_if_blank(committed_url_, out);
  }
  return out;
}

RecoveryActions Recovery::network_changed(Network network, bool loading) {
  RecoveryActions out;
  if (failure_ && showing_notice_ && !loading &&
      retries_when_network_returns(failure_->decision, network)) {
    try_again(Place::InPlace, out);
  }
  return out;
}

RecoveryActions Recovery::timer_fired(bool loading) {
  RecoveryActions out;
  if (!timer_running_) {
    return out;
  }
  if (loading) {
    // Something is loading already, by the user's hand or a page's: that load decides, and
    // trying now would cut it off. Should it come to nothing, try a moment later.
    out.emplace_back(StartTimer{kBusyRetrySeconds});
    return out;
  }
  timer_running_ = false;
  try_again(Place::InPlace, out);
  return out;
}

RecoveryActions Recovery::reload(ReloadKind kind) {
  RecoveryActions out;
  if (showing_notice_ && failure_) {
    try_again(Place::InPlace, out);
  } else {
    out.emplace_back(ReloadPage{kind});
  }
  return out;
}

RecoveryActions Recovery::process_died(Instant now, const std::string& current_url) {
  RecoveryActions out;
  // A dead web process leaves the window blank: show the page again, but only once in a while,
  // so that a page that brings the engine down every time cannot keep it reloading.
  if (last_crash_reload_ && now - *last_crash_reload_ < kReloadInterval) {
    // Died again straight after the reload: leave a page the user can retry from.
    std::string url = showing_notice_ && failure_ ? failure_->url : current_url;
    failure_ = Failure{url, crash_decision(), 0, ""};
    // The dead process runs no script: the page comes by a load of its own.
    show(Place::NewLoad, out);
    return out;
  }
  last_crash_reload_ = now;
  if (showing_notice_ && failure_) {
    // The page the notice stands for, not the notice again.
    try_again(Place::NewLoad, out);
  } else {
    out.emplace_back(ReloadPage{ReloadKind::Normal});
  }
  return out;
}

RecoveryActions Recovery::blank_checked(std::optional<bool> page_blank,
                                        const std::string& fallback_url, Instant now,
                                        bool can_go_back) {
  RecoveryActions out;
  if ((page_blank && !*page_blank) || !may_leave()) {
    return out;
  }
  leaving_ = true;
  // Back to the page before, unless the window was sent back here a moment ago: two pages
  // that send it to each other would never let the user out.
  bool bounced = last_back_ && now - *last_back_ < kBounceInterval && left_url_ == committed_url_;
  if (!bounced && can_go_back) {
    last_back_ = now;
    left_url_ = committed_url_;
    went_back_ = true;
    out.emplace_back(GoBack{});
    return out;
  }
  std::string page = committed_url_.empty() ? fallback_url : committed_url_;
  failure_ = Failure{home_url_.empty() ? page : home_url_, not_shown_decision(), 0, page};
  show(committed_url_.empty() ? Place::NewLoad : Place::InPlace, out);
  return out;
}

void Recovery::show(Place place, RecoveryActions& out) {
  stop_timer(out);
  if (!failure_) {
    return;
  }
  Notice notice{failure_->decision.cause, failure_->url, failure_->detail, std::nullopt};
  if (failure_->decision.retry == Retry::Automatic) {
    int delay = retry_delay_seconds(failure_->attempt);
    notice.retry_in_seconds = delay;
    out.emplace_back(StartTimer{delay});
    timer_running_ = true;
  }
  notice_pending_ = true;
  out.emplace_back(ShowNotice{std::move(notice), place});
}

void Recovery::try_again(Place place, RecoveryActions& out) {
  stop_timer(out);
  if (!failure_) {
    return;
  }
  // In place, the failed page takes the notice's place in the history: Back never lands on it.
  bool in_place = place == Place::InPlace && showing_notice_ && is_web_url(failure_->url);
  out.emplace_back(LoadPage{failure_->url, in_place ? Place::InPlace : Place::NewLoad});
}

void Recovery::stop_timer(RecoveryActions& out) {
  if (timer_running_) {
    timer_running_ = false;
    out.emplace_back(StopTimer{});
  }
}

bool Recovery::may_leave() const {
  return !leaving_ && !showing_notice_ && !notice_pending_;
}

void Recovery::leave_if_blank(std::string fallback_url, RecoveryActions& out) {
  if (may_leave()) {
    out.emplace_back(CheckBlank{std::move(fallback_url)});
  }
}

}  // namespace vornik
