#include "commands/os_error.hpp"

#include <string.h>

namespace vornik {

std::string os_error_text(int code) {
  // The C library's own English text, whatever the locale; never the shared buffer of strerror.
  const char* description = strerrordesc_np(code);
  std::string text = description != nullptr ? description : "Unknown error " + std::to_string(code);
  return text + " (os error " + std::to_string(code) + ")";
}

}  // namespace vornik
