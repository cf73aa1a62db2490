#pragma once

// Reading a response's Content-Disposition header (RFC 6266, with the extended parameters of
// RFC 8187): whether it asks for a download, and the file name it suggests.

#include <optional>
#include <string>
#include <string_view>

namespace vornik {

struct ContentDisposition {
  // The disposition type is "attachment", in any letter case.
  bool attachment = false;
  // `filename*` when it decodes (UTF-8 or ISO-8859-1, well-formed percent-encoding), else
  // `filename`; as UTF-8 text, not yet made safe. The first of each parameter counts.
  std::optional<std::string> file_name;
};

ContentDisposition parse_content_disposition(std::string_view header);

}  // namespace vornik
