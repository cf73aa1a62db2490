// What the engine's failure reports mean to the recovery. The engine's own cancellations are
// nobody's business; a network operation that gave up under a load is a failure like a dropped
// connection, which the engine would otherwise show as its bare error text.

#include <gtest/gtest.h>

#include "platform/gtk/load_errors.hpp"

namespace vornik {
namespace {

using platform::gtk::load_error_of;

struct Report {
  const char* name;
  GQuark (*domain)();
  int code;
  LoadError error;
};

class EngineReport : public ::testing::TestWithParam<Report> {};

TEST_P(EngineReport, MeansTo) {
  const Report& report = GetParam();
  GError* error = g_error_new_literal(report.domain(), report.code, "x");
  EXPECT_EQ(load_error_of(error), report.error);
  g_error_free(error);
}

INSTANTIATE_TEST_SUITE_P(
    LoadErrors, EngineReport,
    ::testing::Values(
        Report{"StoppedOrTakenOver", webkit_network_error_quark, WEBKIT_NETWORK_ERROR_CANCELLED,
               LoadError::Cancelled},
        Report{"InterruptedByThePolicy", webkit_policy_error_quark,
               WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, LoadError::Cancelled},
        Report{"NetworkGaveUp", g_io_error_quark, G_IO_ERROR_CANCELLED, LoadError::ConnectionReset},
        Report{"ConnectionClosed", g_io_error_quark, G_IO_ERROR_CONNECTION_CLOSED,
               LoadError::ConnectionReset},
        Report{"Refused", g_io_error_quark, G_IO_ERROR_CONNECTION_REFUSED,
               LoadError::ConnectionRefused},
        Report{"NoName", g_resolver_error_quark, G_RESOLVER_ERROR_NOT_FOUND,
               LoadError::NameNotResolved},
        Report{"BadCertificate", g_tls_error_quark, G_TLS_ERROR_BAD_CERTIFICATE,
               LoadError::TlsCertificate},
        Report{"Handshake", g_tls_error_quark, G_TLS_ERROR_HANDSHAKE, LoadError::TlsHandshake},
        Report{"EngineCannotShow", webkit_network_error_quark, WEBKIT_NETWORK_ERROR_FAILED,
               LoadError::Other}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LoadErrors, NoErrorAtAllIsLeftAsOther) {
  EXPECT_EQ(load_error_of(nullptr), LoadError::Other);
}

}  // namespace
}  // namespace vornik
