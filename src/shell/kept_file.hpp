#pragma once

// The bytes of one small file that the program keeps between runs. The core reads and writes
// what the file holds; a platform decides where it lives and writes it atomically.

#include <optional>
#include <string>
#include <string_view>

namespace vornik::shell {

class KeptFile {
 public:
  virtual ~KeptFile() = default;
  // What the file holds; none when it is missing, unreadable, not a plain file or far larger
  // than any kept file grows. The caller then uses its defaults.
  virtual std::optional<std::string> read() = 0;
  // Replaces the whole file, so that a reader never sees half of it; false when it could not
  // be written, the old file then left as it was.
  virtual bool write(std::string_view bytes) = 0;
};

}  // namespace vornik::shell
