#pragma once

// Mail links as they leave the window: mail programs have attached local files named by an
// "attach" or "attachment" parameter, so those parameters never reach them.

#include <string>
#include <string_view>

namespace vornik {

// The text without its "attach" and "attachment" parameters (names compared after
// percent-decoding, in any letter case) when it begins with "mailto:"; anything else, and
// every other part of a mail link, unchanged.
std::string without_attachments(std::string_view url_text);

}  // namespace vornik
