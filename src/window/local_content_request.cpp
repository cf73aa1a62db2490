/*
 * Maps a request's host and path to an embedded file's path and content type.
 */
#include "window/local_content_request.hpp"

#include <utility>

#include "config/local_content.hpp"

namespace vornik {
namespace {

std::string_view content_type_of(std::string_view path) {
  if (path.ends_with(".html")) {
    return "text/html";
  }
  return "application/octet-stream";
}

}  // namespace

std::optional<LocalContentFile> local_content_file(std::string_view host, std::string_view path) {
  if (host != kLocalContentHost) {
    return std::nullopt;
  }
  std::string file = path.empty() || path == "/" ? "/index.html" : std::string(path);
  // Judged by file, not path, so an empty path gets text/html through "/index.html". The view
  // points at a literal and outlives the move below.
  std::string_view type = content_type_of(file);
  return LocalContentFile{std::move(file), type};
}

}  // namespace vornik
