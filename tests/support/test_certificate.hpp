#pragma once

// A throwaway self-signed certificate for a local TLS server of a test, made with openssl.

#include <gio/gio.h>

#include <string>

namespace vornik::testing {

// `subject` as "/CN=...", `alt_names` as "DNS:a,DNS:b" or "IP:127.0.0.1". Null, with the reason
// in `error`, when it cannot be made.
GTlsCertificate* make_test_certificate(const std::string& subject, const std::string& alt_names,
                                       std::string* error);

}  // namespace vornik::testing
