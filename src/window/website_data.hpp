#pragma once

// Where the engine keeps what sites store: cookies, storage and cache persist as a browser's
// do, under the application's own name, so two programs of this kind never share them.

#include <string>
#include <string_view>

namespace vornik {

struct WebsiteDataFolders {
  std::string data;
  std::string cache;
};

// `data_home` and `cache_home` are the user's folders for data and cache.
WebsiteDataFolders website_data_folders(std::string_view data_home, std::string_view cache_home,
                                        std::string_view identifier);

}  // namespace vornik
