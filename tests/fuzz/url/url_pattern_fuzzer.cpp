// Builds access patterns from arbitrary constructor strings; nothing may crash, and a pattern
// that builds must answer for a few URLs.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "url/url_pattern.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static const vornik::url::Url urls[] = {
      vornik::url::parse("https://app.example.com/a?b#c").value(),
      vornik::url::parse("http://u:p@[::1]:81/").value(),
      vornik::url::parse("mailto:x@y").value(),
  };
  if (auto pattern = vornik::url::make_access_pattern(input); pattern.ok()) {
    for (const auto& url : urls)
      (void)pattern->matches(url);
  }
  auto relative = vornik::url::make_url_pattern(input, "https://base.example/dir/");
  if (relative.ok()) {
    for (const auto& url : urls)
      (void)relative->matches(url);
  }
  return 0;
}
