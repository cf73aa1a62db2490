#pragma once

// What becomes of a main-frame load that failed, and of a page whose web process died: which
// failures get the program's own notice page, why it says it failed, and when it tries again.

#include <optional>
#include <string>
#include <vector>

#include "url/url.hpp"

namespace vornik {

// A failed load as the engine reports it, in the program's own terms.
enum class LoadError {
  NameNotResolved,
  ConnectionRefused,
  ConnectionReset,
  NoRoute,
  TimedOut,
  TlsHandshake,
  TlsCertificate,
  // Cancelled by the navigation policy, or interrupted by another navigation.
  Cancelled,
  // Anything else: left to the engine.
  Other,
};

// What can be wrong with a server's certificate, as the engine reports it.
enum class CertificateProblem {
  UnknownIssuer,
  OtherHost,
  NotYetValid,
  Expired,
  Revoked,
  InsecureAlgorithm,
  Invalid,
};

// The words for a refused certificate, for the notice's detail: the engine gives none of its
// own. The problems are named in the order of the enum, whatever the order given.
std::string certificate_problems_text(const std::vector<CertificateProblem>& problems);

// Whether the system says a network is there.
enum class Network { Available, Unavailable };

// Why the notice page is shown; each has its own words.
enum class NoticeCause {
  NoConnection,
  NoAnswer,
  SecureConnectionFailed,
  NotSecure,
  PageCrashed,
  // The page went, by itself, to where the window does not go, and left nothing to see.
  PageNotShown,
};

enum class Retry { Automatic, ByUserOnly };

struct FailureDecision {
  NoticeCause cause;
  Retry retry;
  friend bool operator==(const FailureDecision&, const FailureDecision&) = default;
};

// Nothing when the failure is not the program's to show: loads that were cancelled, failures
// of another kind, and URLs that are not web pages (only http and https come from the network).
std::optional<FailureDecision> decide_load_failure(const url::Url& failing_url, LoadError error,
                                                   Network network);

// What a page whose web process died twice in a row gets.
FailureDecision crash_decision();

// What a page that went nowhere the window goes gets when there is no page to go back to.
FailureDecision not_shown_decision();

// The pause before automatic attempt `attempt` (0 for the first): 2, 4, 8 ... up to 60 seconds.
int retry_delay_seconds(int attempt);

// Whether the system reporting the network as available tries again at once.
bool retries_when_network_returns(const FailureDecision& decision, Network network);

}  // namespace vornik
