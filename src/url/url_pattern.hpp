#pragma once

// URL patterns (https://urlpattern.spec.whatwg.org/), as far as the access table needs them:
// patterns made from constructor strings whose components are fixed texts or a trailing "*"
// wildcard, matched against a parsed URL.

#include <string>
#include <string_view>

#include "url/url.hpp"
#include "util/result.hpp"

namespace vornik::url {

class UrlPattern;

// Builds a pattern from a constructor string. Components that the string leaves out or leaves
// empty, and a path of exactly "/", become wildcards the way the access table wants them:
// query, fragment and path then match anything; a host given without a port means the port must
// be empty. A string outside the supported subset is refused with a text that says why.
Result<UrlPattern, std::string> make_access_pattern(std::string_view constructor_string);

class UrlPattern {
 public:
  bool matches(const Url& url) const;
  // Each component's pattern string, as the URL Pattern API would report it.
  const std::string& protocol() const { return protocol_; }
  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }
  const std::string& hostname() const { return hostname_; }
  const std::string& port() const { return port_; }
  const std::string& pathname() const { return pathname_; }
  const std::string& search() const { return search_; }
  const std::string& hash() const { return hash_; }

 private:
  friend Result<UrlPattern, std::string> make_access_pattern(std::string_view);
  std::string protocol_, username_, password_, hostname_, port_, pathname_, search_, hash_;
};

}  // namespace vornik::url
