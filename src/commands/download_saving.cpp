#include "commands/download_saving.hpp"

#include <limits.h>
#include <stdlib.h>

#include <cerrno>
#include <memory>
#include <new>

#include "commands/base64.hpp"
#include "commands/download_paths.hpp"
#include "commands/download_writing.hpp"
#include "commands/file_names.hpp"
#include "commands/os_error.hpp"
#include "util/utf8.hpp"

namespace vornik {
namespace {

constexpr std::string_view unknown_path_text = "unknown path";
constexpr std::string_view downloads_folder_name = "Downloads";

std::optional<std::string> canonical_path(const std::string& path) {
  std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
  if (!resolved) {
    return std::nullopt;
  }
  return std::string(resolved.get());
}

// No size is refused, so a text too large for the memory left is answered like any other
// failure of the system rather than ending the program.
Result<ByteBuffer, std::string> decode(std::string_view data) {
  try {
    auto bytes = decode_base64(data);
    if (!bytes) {
      return fail(describe(bytes.error()));
    }
    return std::move(bytes).value();
  } catch (const std::bad_alloc&) {
    return fail(os_error_text(ENOMEM));
  }
}

// Everything after the content has been decoded.
Result<std::string, std::string> save_bytes(const shell::AppHandle& app, std::string_view name,
                                            std::string_view bytes) {
  const std::optional<std::string> home = app.services().home_dir();
  if (!home || home->empty()) {
    return fail(std::string(unknown_path_text));
  }
  const std::string folder = join_path(*home, downloads_folder_name);

  const std::string file_name = download_file_name(name);
  const StemAndExtension parts = split_file_name(file_name);

  auto path = write_new_download(folder, file_name, parts.stem, parts.extension, bytes);
  if (!path) {
    return fail(std::move(path).error());
  }

  // Showing the file is a courtesy: when the path cannot be resolved, the save still stands.
  if (std::optional<std::string> canonical = canonical_path(*path)) {
    app.services().reveal_file(*canonical);
  }
  return to_utf8_lossy(*path);
}

}  // namespace

Result<std::string, std::string> save_download(const shell::AppHandle& app, std::string_view name,
                                               std::string_view data) {
  // The content first: a page with bad data hears about its data, whatever else is wrong.
  auto bytes = decode(data);
  if (!bytes) {
    return fail(std::move(bytes).error());
  }
  return save_bytes(app, name, bytes->view());
}

Result<std::string, std::string> save_download_in_place(const shell::AppHandle& app,
                                                        std::string_view name, std::string& data) {
  // Decoded where the text lies: tens of megabytes of fresh memory cost more than the decoding.
  if (auto decoded = decode_base64_in_place(data); !decoded) {
    return fail(describe(decoded.error()));
  }
  return save_bytes(app, name, data);
}

}  // namespace vornik
