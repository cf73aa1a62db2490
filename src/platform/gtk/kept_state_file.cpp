/*
 * Puts the window's kept state under the user's state folder, building the file and its store on
 * first use and returning that same store afterwards.
 */
#include "platform/gtk/kept_state_file.hpp"

#include <glib.h>

#include <utility>

#include "browsing/browsing_texts.hpp"
#include "browsing/kept_store.hpp"
#include "platform/gtk/kept_file.hpp"

namespace vornik::platform::gtk {

KeptStateFile::KeptStateFile(std::string application_id)
    : application_id_(std::move(application_id)) {}

// Defined here because the unique_ptr members need GKeptFile and KeptStore to be complete types.
KeptStateFile::~KeptStateFile() = default;

KeptStore& KeptStateFile::store() {
  if (!store_) {
    file_ = std::make_unique<GKeptFile>(
        kept_file_path(g_get_user_state_dir(), application_id_, kKeptStateFileName));
    store_ = std::make_unique<KeptStore>(*file_);
  }
  return *store_;
}

}  // namespace vornik::platform::gtk
