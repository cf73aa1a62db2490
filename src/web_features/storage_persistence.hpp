#pragma once

// Whether a page's storage is kept for good (navigator.storage.persist() and persisted()). The
// engine grants it only to sites on lists that this engine gives the program no way to add to,
// and asks the program nothing; it never clears a site's storage to make room either. So the
// program answers the page itself: a service page's data is the installed application's own
// and already kept, and no other page is promised anything.

#include "config/app_configuration.hpp"
#include "url/url.hpp"

namespace vornik {

enum class StoragePersistence { Granted, Refused };

// Granted to a service page, refused to every other page, never asked of the user. `page` is
// the top-level document's address.
StoragePersistence storage_persistence(const url::Url& page, const AppConfiguration& config);

}  // namespace vornik
