#include "platform/gtk/load_errors.hpp"

namespace vornik::platform::gtk {

LoadError load_error_of(const GError* error) {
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
      case G_IO_ERROR_CONNECTION_REFUSED:
        return LoadError::ConnectionRefused;
      case G_IO_ERROR_CANCELLED:
        // The engine's own cancellations (a stop, a navigation taking over, the policy) come in
        // its own domain. This one is the network giving up under a load nobody stopped, and
        // the engine would show it bare; it is met on a refused certificate now and then.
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

std::vector<CertificateProblem> certificate_problems(GTlsCertificateFlags errors) {
  struct Flag {
    GTlsCertificateFlags flag;
    CertificateProblem problem;
  };
  static const Flag kFlags[] = {
      {G_TLS_CERTIFICATE_UNKNOWN_CA, CertificateProblem::UnknownIssuer},
      {G_TLS_CERTIFICATE_BAD_IDENTITY, CertificateProblem::OtherHost},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, CertificateProblem::NotYetValid},
      {G_TLS_CERTIFICATE_EXPIRED, CertificateProblem::Expired},
      {G_TLS_CERTIFICATE_REVOKED, CertificateProblem::Revoked},
      {G_TLS_CERTIFICATE_INSECURE, CertificateProblem::InsecureAlgorithm},
      {G_TLS_CERTIFICATE_GENERIC_ERROR, CertificateProblem::Invalid},
  };
  std::vector<CertificateProblem> problems;
  for (const Flag& flag : kFlags) {
    if ((errors & flag.flag) != 0) {
      problems.push_back(flag.problem);
    }
  }
  return problems;
}

}  // namespace vornik::platform::gtk
