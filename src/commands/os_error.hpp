#pragma once

#include <string>

namespace vornik {

// The system's text for an error number, as pages get it: "No such file or directory (os error 2)".
std::string os_error_text(int code);

}  // namespace vornik
