/*
 * Keeps the state in memory and treats the file as a copy of it: whichever of state() and keep()
 * runs first loads the file, and later calls work from memory. written_ holds the text last read
 * or successfully written, and keep() compares against it to skip needless writes.
 */
#include "platform/gtk/kept_state_file.hpp"

#include <glib.h>
#include <glib/gstdio.h>

#include <utility>

#include "browsing/browsing_texts.hpp"
#include "browsing/kept_state.hpp"
#include "platform/gtk/gobject_ptr.hpp"

namespace vornik::platform::gtk {
namespace {

// Far more than the file ever holds: anything larger is not ours to read.
constexpr goffset kLargestFile = 64 * 1024;

}  // namespace

KeptStateFile::KeptStateFile(std::string application_id)
    : application_id_(std::move(application_id)) {}

KeptStateFile::~KeptStateFile() = default;

std::string KeptStateFile::path() const {
  std::string name(kKeptStateFileName);
  CharPtr path(
      g_build_filename(g_get_user_state_dir(), application_id_.c_str(), name.c_str(), nullptr));
  return path.get();
}

void KeptStateFile::load() {
  // Made before the early returns, so state_ is never null after a load, and a failed read is not
  // tried again.
  state_ = std::make_unique<KeptState>();
  std::string file = path();
  GStatBuf info;
  // A folder, a pipe or a file over 65536 bytes leaves the defaults in place and written_ empty.
  if (g_stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLargestFile) {
    return;
  }
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) {
    return;
  }
  CharPtr owned(contents);
  written_.assign(owned.get(), length);
  *state_ = read_kept_state(written_);
}

const KeptState& KeptStateFile::state() {
  if (!state_) {
    load();
  }
  return *state_;
}

void KeptStateFile::keep(const KeptState& state) {
  if (!state_) {
    load();
  }
  *state_ = state;
  std::string text = write_kept_state(state);
  if (text == written_) {
    return;
  }
  std::string file = path();
  CharPtr folder(g_path_get_dirname(file.c_str()));
  if (g_mkdir_with_parents(folder.get(), 0700) != 0) {
    return;
  }
  // A temporary file beside it, renamed over it: a reader never sees half a file.
  if (g_file_set_contents_full(file.c_str(), text.data(), static_cast<gssize>(text.size()),
                               G_FILE_SET_CONTENTS_CONSISTENT, 0600, nullptr)) {
    // Updated only on success: after a failed write, the next keep() of the same state tries
    // again.
    written_ = std::move(text);
  }
}

}  // namespace vornik::platform::gtk
