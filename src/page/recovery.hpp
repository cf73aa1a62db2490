#pragma once

// A web view's recovery from failed loads and from a web process that keeps dying, as a state
// machine: the shell reports what the engine did, and carries out the actions it gets back. The
// program's own notice page takes the place of the engine's error text, tries again by itself
// when the failure allows it, and Reload from the menu tries the failed page again.

#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "page/load_failure.hpp"
#include "page/notice_page.hpp"
#include "url/url.hpp"

namespace vornik {

// Time as the shell's monotonic clock gives it; the machine never reads a clock itself.
using RecoveryClock = std::chrono::steady_clock;
using Instant = RecoveryClock::time_point;

enum class ReloadKind { Normal, BypassCache };

// Where a load goes in the history.
enum class Place {
  // In place of the document shown now (the page's own location.replace), so that notices never
  // pile up in the history.
  InPlace,
  // A load of the view's own, for when no script can run in the document shown.
  NewLoad,
};

struct ShowNotice {
  Notice notice;
  Place place;
  friend bool operator==(const ShowNotice&, const ShowNotice&) = default;
};

struct LoadPage {
  std::string url;
  Place place;
  friend bool operator==(const LoadPage&, const LoadPage&) = default;
};

struct ReloadPage {
  ReloadKind kind;
  friend bool operator==(const ReloadPage&, const ReloadPage&) = default;
};

struct GoBack {
  friend bool operator==(const GoBack&, const GoBack&) = default;
};

// One timer at a time: a start replaces the one running.
struct StartTimer {
  int seconds;
  friend bool operator==(const StartTimer&, const StartTimer&) = default;
};

struct StopTimer {
  friend bool operator==(const StopTimer&, const StopTimer&) = default;
};

// Ask the document shown whether it shows nothing, and answer with `blank_checked`, handing
// `fallback_url` back.
struct CheckBlank {
  std::string fallback_url;
  friend bool operator==(const CheckBlank&, const CheckBlank&) = default;
};

using RecoveryAction =
    std::variant<ShowNotice, LoadPage, ReloadPage, GoBack, StartTimer, StopTimer, CheckBlank>;
using RecoveryActions = std::vector<RecoveryAction>;

// For a navigation to the program's own pages: whether it goes on. Nothing for any other URL.
struct OwnPageGate {
  std::optional<bool> go_on;
  RecoveryActions actions;
};

// Whether the engine's own handling of a failure is taken over.
struct FailureAnswer {
  bool handled = false;
  RecoveryActions actions;
};

struct LoadFailed {
  std::string url;
  LoadError error;
  // The engine's own words.
  std::string detail;
  Network network;
  // Part of the page had shown when the load failed.
  bool committed = false;
};

class Recovery {
 public:
  // The web process is reloaded for at most one death in this long.
  static constexpr std::chrono::seconds kReloadInterval{30};
  // Going back from a blank page is not repeated for a page come back to within this long.
  static constexpr std::chrono::seconds kBounceInterval{5};
  // While something loads when the timer fires, the next look is this far off.
  static constexpr int kBusyRetrySeconds = 1;

  // `home_url`: where the notice for a page that left nothing to see leads back to; that page
  // itself when empty.
  explicit Recovery(std::string home_url = "");

  // The view is about to go to `target`. Only the loads of the program's own pages that this
  // machine asked for go on.
  OwnPageGate navigation(const url::Url& target);
  // The view refused to go somewhere: a page left with nothing to show is left for the one
  // before, or for the notice page when there is none.
  RecoveryActions refused(bool user_gesture);
  // Taken over unless cancelled or after part of the page showed, whether the address is
  // readable or not: the engine's own error page never shows.
  FailureAnswer load_failed(const LoadFailed& failure);
  // The server's certificate was refused; `detail` says what was wrong with it.
  FailureAnswer certificate_refused(const std::string& url, std::string detail, Network network);
  RecoveryActions committed(const std::string& url);
  RecoveryActions finished();
  RecoveryActions network_changed(Network network, bool loading);
  RecoveryActions timer_fired(bool loading);
  RecoveryActions reload(ReloadKind kind);
  // The web process died at `now`, showing `current_url`.
  RecoveryActions process_died(Instant now, const std::string& current_url);
  // The answer to CheckBlank: whether the document said it shows nothing, nothing when it could
  // not answer (no document to ask has nothing to show either).
  RecoveryActions blank_checked(std::optional<bool> page_blank, const std::string& fallback_url,
                                Instant now, bool can_go_back);

  bool showing_notice() const { return showing_notice_; }

 private:
  struct Failure {
    std::string url;
    FailureDecision decision;
    int attempt;
    std::string detail;
  };

  void fail(const std::string& url, FailureDecision decision, std::string detail,
            RecoveryActions& out);
  void show(Place place, RecoveryActions& out);
  void try_again(Place place, RecoveryActions& out);
  void stop_timer(RecoveryActions& out);
  void leave_if_blank(std::string fallback_url, RecoveryActions& out);
  bool may_leave() const;

  std::optional<Failure> failure_;
  // The document now shown is the notice page.
  bool showing_notice_ = false;
  // The address of the document now shown.
  std::string committed_url_;
  // A notice page load of ours is on its way.
  bool notice_pending_ = false;
  bool timer_running_ = false;
  // Going back from a blank page, or to the notice page, is on its way.
  bool leaving_ = false;
  // When the window last went back from a blank page, and from which.
  std::optional<Instant> last_back_;
  std::string left_url_;
  bool went_back_ = false;
  // When the web process last died and the page was reloaded for it.
  std::optional<Instant> last_crash_reload_;
  std::string home_url_;
};

}  // namespace vornik
