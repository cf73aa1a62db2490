#pragma once

// Which embedded file a request to the local content scheme is answered with, and as what.

#include <optional>
#include <string>
#include <string_view>

namespace vornik {

struct LocalContentFile {
  std::string path;
  std::string_view content_type;
};

// nullopt for a host other than the local content host: nothing is served there. The folder's
// own address serves its index page.
std::optional<LocalContentFile> local_content_file(std::string_view host, std::string_view path);

}  // namespace vornik
