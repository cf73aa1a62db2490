/*
 * Builds the two folder paths by joining the identifier to each home; nothing is created on disk.
 */
#include "window/website_data.hpp"

#include <filesystem>

namespace vornik {
namespace {

std::string under(std::string_view home, std::string_view name) {
  // The join adds a separator only where home lacks one; an absolute name would replace home.
  return (std::filesystem::path(home) / std::filesystem::path(name)).string();
}

}  // namespace

WebsiteDataFolders website_data_folders(std::string_view data_home, std::string_view cache_home,
                                        std::string_view identifier) {
  return {under(data_home, identifier), under(cache_home, identifier)};
}

}  // namespace vornik
