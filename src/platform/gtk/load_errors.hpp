#pragma once

// A failed load and a refused certificate as the engine reports them, in the core's terms.

#include <webkit/webkit.h>

#include <vector>

#include "page/load_failure.hpp"

namespace vornik::platform::gtk {

LoadError load_error_of(const GError* error);

std::vector<CertificateProblem> certificate_problems(GTlsCertificateFlags errors);

}  // namespace vornik::platform::gtk
