/*
 * Builds the access table first and passes its error on, so no context is returned without its
 * table.
 */
#include "config/app_context.hpp"

#include <utility>

namespace vornik {

Result<AppContext, std::string> build_app_context(const AppConfiguration& config) {
  auto access = AccessTable::build(config);
  if (!access) {
    return fail(std::move(access).error());
  }
  return AppContext{config, std::move(access).value(), &embedded_assets()};
}

}  // namespace vornik
