// Parses arbitrary bytes as a URL, alone and against a few fixed bases. Nothing may crash, and
// every serialization must parse again to itself with the same components.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "url/url.hpp"

namespace {

using vornik::url::Url;

[[noreturn]] void report(const char* what, std::string_view input, const std::string& href,
                         const std::string& again) {
  std::fprintf(stderr, "%s\n input: %.*s\n href:  %s\n again: %s\n", what,
               static_cast<int>(input.size()), input.data(), href.c_str(), again.c_str());
  std::abort();
}

void check_idempotent(std::string_view input, const Url& url) {
  const std::string& href = url.href();
  auto again = vornik::url::parse(href);
  if (!again.ok())
    report("serialization does not parse", input, href, "");
  const Url& second = again.value();
  if (second.href() != href)
    report("serialization parses to another URL", input, href, second.href());
  if (second.scheme() != url.scheme() || second.username() != url.username() ||
      second.password() != url.password() || second.has_host() != url.has_host() ||
      second.host() != url.host() || second.port() != url.port() ||
      second.pathname() != url.pathname() || second.query() != url.query() ||
      second.fragment() != url.fragment() || second.has_opaque_path() != url.has_opaque_path()) {
    report("components differ after parsing the serialization", input, href, second.href());
  }
  (void)url.origin();
}

const Url* fixed_base(std::size_t which) {
  static const Url bases[] = {
      vornik::url::parse("https://user:pass@example.com:8080/a/b/c?q=1#frag").value(),
      vornik::url::parse("file:///C:/dir/file.txt").value(),
      vornik::url::parse("sc://host/path/to/x?y").value(),
      vornik::url::parse("mailto:someone@example.com").value(),
  };
  return which < 4 ? &bases[which] : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (auto url = vornik::url::parse(input); url.ok())
    check_idempotent(input, url.value());
  for (std::size_t i = 0; i < 4; ++i) {
    if (auto url = vornik::url::parse(input, fixed_base(i)); url.ok()) {
      check_idempotent(input, url.value());
    }
  }
  return 0;
}
