/*
 * Decides by a single test, whether the page is a service page, and keeps no state.
 */
#include "web_features/storage_persistence.hpp"

#include "web_features/service_page.hpp"

namespace vornik {

StoragePersistence storage_persistence(const url::Url& page, const AppConfiguration& config) {
  return is_service_page(page, config) ? StoragePersistence::Granted : StoragePersistence::Refused;
}

}  // namespace vornik
