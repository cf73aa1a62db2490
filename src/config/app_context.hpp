#pragma once

// Everything the shell is built with: the configuration with its access table and the embedded
// resources.

#include "config/access_table.hpp"
#include "config/app_configuration.hpp"
#include "resources/embedded_resources.hpp"
#include "util/result.hpp"

namespace vornik {

struct AppContext {
  AppConfiguration config;
  AccessTable access;
  const AssetStore* assets = nullptr;
};

Result<AppContext, std::string> build_app_context(const AppConfiguration& config);

}  // namespace vornik
