#pragma once

// URL patterns (https://urlpattern.spec.whatwg.org/), as far as the access table needs them:
// patterns made from constructor strings whose components are fixed texts or a trailing "*"
// wildcard, matched against a parsed URL.
//
// Supported: constructor strings and init dictionaries (with or without a base URL) whose every
// component, once parsed by the standard's pattern parser, is fixed text, a lone "*", or fixed
// text followed by one "*" at its end. Named groups, regular expressions, modifiers and other
// wildcards are refused with an error that names the component; the constructor's options
// (ignoreCase) are not offered.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "url/url.hpp"
#include "util/result.hpp"

namespace vornik::url {

class UrlPattern;

// The URLPatternInit dictionary: each component as given, unset when absent.
struct UrlPatternInit {
  std::optional<std::string> protocol, username, password, hostname, port, pathname, search, hash;
  std::optional<std::string> base_url;
};

// The URLPattern constructor, without the access table's adjustments.
Result<UrlPattern, std::string> make_url_pattern(
    std::string_view constructor_string, std::optional<std::string_view> base_url = std::nullopt);
Result<UrlPattern, std::string> make_url_pattern(const UrlPatternInit& init);

// Builds a pattern from a constructor string. Components that the string leaves out or leaves
// empty, and a path of exactly "/", become wildcards the way the access table wants them:
// query, fragment and path then match anything; a host given without a port means the port must
// be empty. A string outside the supported subset is refused with a text that says why.
Result<UrlPattern, std::string> make_access_pattern(std::string_view constructor_string);

class UrlPattern {
 public:
  bool matches(const Url& url) const;
  // Matching of a dictionary of components, which are canonicalized first; false when one of
  // them is not valid.
  bool matches(const UrlPatternInit& input) const;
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
  friend class UrlPatternBuilder;
  // A component matches text that equals `literal`, or that starts with it when `open_end`.
  struct Matcher {
    std::string literal;
    bool open_end = false;
    bool matches(std::string_view text) const {
      return open_end ? text.substr(0, literal.size()) == literal : text == literal;
    }
  };
  bool matches_components(const std::array<std::string_view, 8>& components) const;

  std::string protocol_, username_, password_, hostname_, port_, pathname_, search_, hash_;
  std::array<Matcher, 8> matchers_;
};

}  // namespace vornik::url
