#pragma once

// One compiled component of a URL pattern, in the supported subset.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "url/pattern_parts.hpp"
#include "url/url_pattern.hpp"
#include "util/result.hpp"

namespace vornik::url::detail {

struct CompiledComponent {
  std::string pattern;  // the generated pattern string
  std::string literal;
  bool open_end = false;  // a trailing wildcard: text that starts with `literal` matches
  bool matches(std::string_view text) const {
    return open_end ? text.substr(0, literal.size()) == literal : text == literal;
  }
};

using Canonicalizer = std::function<std::optional<std::string>(std::string_view)>;

PatternOptions default_options();
PatternOptions hostname_options();
PatternOptions pathname_options();

// https://urlpattern.spec.whatwg.org/#compile-a-component, refusing what the subset lacks.
Result<CompiledComponent, std::string> compile_component(std::string_view component,
                                                         std::string_view value,
                                                         const Canonicalizer& canonicalize,
                                                         const PatternOptions& options);

// https://urlpattern.spec.whatwg.org/#protocol-component-matches-a-special-scheme
bool matches_a_special_scheme(const CompiledComponent& protocol);

// https://urlpattern.spec.whatwg.org/#parse-a-constructor-string
Result<UrlPatternInit, std::string> parse_constructor_string(std::string_view input);

}  // namespace vornik::url::detail
