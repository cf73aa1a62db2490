#include "page/load_failure.hpp"

#include <algorithm>

namespace vornik {

std::optional<FailureDecision> decide_load_failure(const url::Url& failing_url, LoadError error,
                                                   Network network) {
  if (failing_url.scheme() != "https" && failing_url.scheme() != "http") {
    return std::nullopt;
  }
  switch (error) {
    case LoadError::NameNotResolved:
    case LoadError::NoRoute:
      return FailureDecision{NoticeCause::NoConnection, Retry::Automatic};
    case LoadError::ConnectionRefused:
    case LoadError::ConnectionReset:
      // Something at the server's address answered, so there is a connection.
      return FailureDecision{NoticeCause::NoAnswer, Retry::Automatic};
    case LoadError::TimedOut:
      // Without any network the server is not to blame.
      return FailureDecision{
          network == Network::Unavailable ? NoticeCause::NoConnection : NoticeCause::NoAnswer,
          Retry::Automatic};
    case LoadError::TlsHandshake:
      return FailureDecision{NoticeCause::SecureConnectionFailed, Retry::Automatic};
    case LoadError::TlsCertificate:
      // Trying again cannot make a certificate trustworthy, and nothing here lets one past.
      return FailureDecision{NoticeCause::NotSecure, Retry::ByUserOnly};
    case LoadError::Cancelled:
    case LoadError::Other:
      return std::nullopt;
  }
  return std::nullopt;
}

std::string certificate_problems_text(const std::vector<CertificateProblem>& problems) {
  struct Words {
    CertificateProblem problem;
    const char* text;
  };
  static const Words kWords[] = {
      {CertificateProblem::UnknownIssuer, "issuer not trusted"},
      {CertificateProblem::OtherHost, "issued for another host"},
      {CertificateProblem::NotYetValid, "not yet valid"},
      {CertificateProblem::Expired, "expired"},
      {CertificateProblem::Revoked, "revoked"},
      {CertificateProblem::InsecureAlgorithm, "insecure algorithm"},
      {CertificateProblem::Invalid, "invalid"},
  };
  std::string text = "Unacceptable TLS certificate";
  const char* separator = ": ";
  for (const Words& words : kWords) {
    if (std::find(problems.begin(), problems.end(), words.problem) != problems.end()) {
      text += separator;
      text += words.text;
      separator = ", ";
    }
  }
  return text;
}

FailureDecision crash_decision() {
  // Retrying by itself would bring a page that kills the engine back into a loop.
  return FailureDecision{NoticeCause::PageCrashed, Retry::ByUserOnly};
}

FailureDecision not_shown_decision() {
  // The same page would only go the same way again.
  return FailureDecision{NoticeCause::PageNotShown, Retry::ByUserOnly};
}

int retry_delay_seconds(int attempt) {
  constexpr int kFirst = 2;
  constexpr int kLongest = 60;
  int delay = kFirst;
  for (int i = 0; i < attempt && delay < kLongest; ++i) {
    delay *= 2;
  }
  return delay < kLongest ? delay : kLongest;
}

bool retries_when_network_returns(const FailureDecision& decision, Network network) {
  return network == Network::Available && decision.retry == Retry::Automatic;
}

}  // namespace vornik
