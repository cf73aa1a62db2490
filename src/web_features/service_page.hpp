#pragma once

// The pages that may be asked anything at all: the camera and microphone, notifications, the
// launcher count.

#include "config/app_configuration.hpp"
#include "url/url.hpp"

namespace vornik {

// HTTPS, a service host, the default port.
bool is_service_page(const url::Url& page, const AppConfiguration& config);

}  // namespace vornik
