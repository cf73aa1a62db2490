#include "platform/gtk/kept_file.hpp"

#include <glib.h>
#include <glib/gstdio.h>

#include "platform/gtk/gobject_ptr.hpp"

namespace vornik::platform::gtk {
namespace {

// Far more than a kept file ever holds: anything larger is not ours to read.
constexpr goffset kLargestFile = 64 * 1024;

}  // namespace

std::optional<std::string> GKeptFile::read() {
  GStatBuf info;
  if (g_stat(path_.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLargestFile) {
    return std::nullopt;
  }
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path_.c_str(), &contents, &length, nullptr)) {
    return std::nullopt;
  }
  CharPtr owned(contents);
  return std::string(owned.get(), length);
}

bool GKeptFile::write(std::string_view bytes) {
  CharPtr folder(g_path_get_dirname(path_.c_str()));
  if (g_mkdir_with_parents(folder.get(), 0700) != 0) {
    return false;
  }
  // A temporary file beside it, renamed over it.
  return g_file_set_contents_full(path_.c_str(), bytes.data(), static_cast<gssize>(bytes.size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, 0600, nullptr) != FALSE;
}

std::string kept_file_path(const char* folder, const std::string& application_id,
                           std::string_view name) {
  std::string file(name);
  CharPtr path(g_build_filename(folder, application_id.c_str(), file.c_str(), nullptr));
  return path.get();
}

}  // namespace vornik::platform::gtk
