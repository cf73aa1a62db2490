#pragma once

// A kept file of the program's own under an XDG folder, read whole and written atomically.

#include <string>

#include "shell/kept_file.hpp"

namespace vornik::platform::gtk {

class GKeptFile final : public shell::KeptFile {
 public:
  explicit GKeptFile(std::string path) : path_(std::move(path)) {}

  std::optional<std::string> read() override;
  bool write(std::string_view bytes) override;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// <folder>/<application id>/<name>, for a folder such as g_get_user_state_dir().
std::string kept_file_path(const char* folder, const std::string& application_id,
                           std::string_view name);

}  // namespace vornik::platform::gtk
