// Which failed loads get the notice page, why it says they failed, and when it tries again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page/load_failure.hpp"

namespace vornik {
namespace {

// The parse result is unwrapped without a check, so the tables must hold URLs that parse.
url::Url parsed(const std::string& text) {
  return url::parse(text).value();
}

// The name becomes part of the test's name, so it must be unique in its table and made of letters,
// digits or underscores. An empty expected value means that no notice page is shown for the
// failure.
struct FailureCase {
  const char* name;
  const char* url;
  LoadError error;
  Network network;
  std::optional<FailureDecision> expected;
};

// These two decisions serve both as expected results in the table and as inputs to the
// network-return test below.
constexpr FailureDecision kNoConnection{NoticeCause::NoConnection, Retry::Automatic};
constexpr FailureDecision kNoAnswer{NoticeCause::NoAnswer, Retry::Automatic};

// The network state matters for a timeout: TimedOut is NoAnswer while the network is available but
// NoConnection without it, whereas a refused connection stays NoAnswer either way. The last three
// rows use errors that do give a notice for http and https addresses, so their empty result comes
// from the scheme alone.
const FailureCase kFailures[] = {
    {"NameNotResolved", "https://app.vornik.io/", LoadError::NameNotResolved, Network::Available,
     kNoConnection},
    {"NoRoute", "https://app.vornik.io/", LoadError::NoRoute, Network::Available, kNoConnection},
    {"Refused", "https://app.vornik.io/", LoadError::ConnectionRefused, Network::Available,
     kNoAnswer},
    {"Reset", "https://app.vornik.io/a?b#c", LoadError::ConnectionReset, Network::Available,
     kNoAnswer},
    {"TimedOut", "http://app.vornik.io:8080/", LoadError::TimedOut, Network::Available, kNoAnswer},
    {"RefusedWhateverTheMonitorSays", "https://app.vornik.io/", LoadError::ConnectionRefused,
     Network::Unavailable, kNoAnswer},
    {"TimedOutWithoutNetwork", "https://app.vornik.io/", LoadError::TimedOut, Network::Unavailable,
     kNoConnection},
    {"TlsHandshake", "https://app.vornik.io/", LoadError::TlsHandshake, Network::Available,
     FailureDecision{NoticeCause::SecureConnectionFailed, Retry::Automatic}},
    {"TlsCertificateNeverRetried", "https://app.vornik.io/", LoadError::TlsCertificate,
     Network::Available, FailureDecision{NoticeCause::NotSecure, Retry::ByUserOnly}},
    {"Cancelled", "https://app.vornik.io/", LoadError::Cancelled, Network::Available, std::nullopt},
    {"OtherErrorsLeftToTheEngine", "https://app.vornik.io/", LoadError::Other, Network::Available,
     std::nullopt},
    {"DataUrl", "data:text/html,x", LoadError::ConnectionRefused, Network::Available, std::nullopt},
    {"FileUrl", "file:///tmp/x", LoadError::NameNotResolved, Network::Available, std::nullopt},
    {"OwnScheme", "vornik://localhost/", LoadError::ConnectionRefused, Network::Available,
     std::nullopt},
};

class DecideLoadFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DecideLoadFailure, Decides) {
  const FailureCase& row = GetParam();
  EXPECT_EQ(decide_load_failure(parsed(row.url), row.error, row.network), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, DecideLoadFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& row) { return std::string(row.param.name); });

// The delay is 2 seconds doubled once per attempt and cut at 60: attempt 4 waits 32, and attempt 5
// would wait 64 but gets 60.
TEST(RetryDelay, DoublesFromTwoSecondsUpToAMinute) {
  std::vector<int> delays;
  for (int attempt = 0; attempt < 9; ++attempt) {
    delays.push_back(retry_delay_seconds(attempt));
  }
  EXPECT_EQ(delays, (std::vector<int>{2, 4, 8, 16, 32, 60, 60, 60, 60}));
  // Doubling a thousand times would overflow an int, so the limit has to hold for attempts far
  // past the point where it is first reached. A negative attempt counts as the first one.
  EXPECT_EQ(retry_delay_seconds(1000), 60);
  EXPECT_EQ(retry_delay_seconds(-1), 2);
}

// Two conditions must hold together: the network is now available and the decision is
// Retry::Automatic. The first pair of checks varies the network, and the other two keep it
// available and vary the decision.
TEST(NetworkReturns, RetriesAtOnceOnlyWhatRetriesByItself) {
  EXPECT_TRUE(retries_when_network_returns(kNoConnection, Network::Available));
  EXPECT_FALSE(retries_when_network_returns(kNoConnection, Network::Unavailable));
  EXPECT_FALSE(retries_when_network_returns(
      FailureDecision{NoticeCause::NotSecure, Retry::ByUserOnly}, Network::Available));
  EXPECT_FALSE(retries_when_network_returns(crash_decision(), Network::Available));
}

struct CertificateCase {
  const char* name;
  std::vector<CertificateProblem> problems;
  const char* text;
};

// The words follow one fixed order, the one in the last row, whatever order the problems arrive
// in: Invalid, Expired, OtherHost comes out as other host, expired, invalid. With no problem
// named, the colon is left off as well.
const CertificateCase kCertificates[] = {
    {"NoneNamed", {}, "Unacceptable TLS certificate"},
    {"UnknownIssuer",
     {CertificateProblem::UnknownIssuer},
     "Unacceptable TLS certificate: issuer not trusted"},
    {"SeveralInOneOrder",
     {CertificateProblem::Invalid, CertificateProblem::Expired, CertificateProblem::OtherHost},
     "Unacceptable TLS certificate: issued for another host, expired, invalid"},
    {"Every",
     {CertificateProblem::UnknownIssuer, CertificateProblem::OtherHost,
      CertificateProblem::NotYetValid, CertificateProblem::Expired, CertificateProblem::Revoked,
      CertificateProblem::InsecureAlgorithm, CertificateProblem::Invalid},
     "Unacceptable TLS certificate: issuer not trusted, issued for another host, not yet valid, "
     "expired, revoked, insecure algorithm, invalid"},
};

class CertificateWords : public ::testing::TestWithParam<CertificateCase> {};

TEST_P(CertificateWords, NameEachProblemOnce) {
  EXPECT_EQ(certificate_problems_text(GetParam().problems), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Rows, CertificateWords, ::testing::ValuesIn(kCertificates),
                         [](const auto& row) { return std::string(row.param.name); });

// Both decisions are ByUserOnly, so a page that crashes on load is not reloaded in a loop without
// the user asking.
TEST(Crash, OffersTryAgainButNeverRetriesByItself) {
  EXPECT_EQ(crash_decision(), (FailureDecision{NoticeCause::PageCrashed, Retry::ByUserOnly}));
  EXPECT_EQ(not_shown_decision(), (FailureDecision{NoticeCause::PageNotShown, Retry::ByUserOnly}));
}

}  // namespace
}  // namespace vornik
