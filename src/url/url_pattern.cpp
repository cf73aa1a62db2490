/*
 * Compiles URL patterns into eight simple text matchers and tests URLs against them. A constructor
 * string or an init dictionary reaches UrlPatternBuilder::create, where process_init merges in the
 * base URL, unset components become "*", and compile_component reduces each one to a literal with
 * an optional open end. Matching brings its input to eight texts, straight from a parsed Url or
 * through process_init for a dictionary, and all eight must match. The order protocol, username,
 * password, hostname, port, pathname, search, hash is shared by the compile slots, the matchers
 * and the texts compared, so a change to it must be made in each place.
 */
#include "url/url_pattern.hpp"

#include <array>

#include "url/pattern_canonicalize.hpp"
#include "url/pattern_component.hpp"
#include "url/url_record.hpp"

namespace vornik::url {
namespace detail {
namespace {

constexpr std::array<std::string_view, 6> kSpecialSchemes = {"ftp",   "file", "http",
                                                             "https", "ws",   "wss"};

}  // namespace

// https://urlpattern.spec.whatwg.org/#default-options
PatternOptions default_options() {
  return {};
}
// https://urlpattern.spec.whatwg.org/#hostname-options
PatternOptions hostname_options() {
  return {U".", U""};
}
// https://urlpattern.spec.whatwg.org/#pathname-options
PatternOptions pathname_options() {
  return {U"/", U"/"};
}

// https://urlpattern.spec.whatwg.org/#compile-a-component
Result<CompiledComponent, std::string> compile_component(std::string_view component,
                                                         std::string_view value,
                                                         const Canonicalizer& canonicalize,
                                                         const PatternOptions& options) {
  // Opens a quotation mark that each error text below closes.
  const std::string where = "the " + std::string(component) + " pattern \"" + std::string(value);
  auto input = to_code_points(value);
  if (!input)
    return fail(where + "\" is not valid UTF-8");
  // The pattern parser works on code points and the canonicalizers on UTF-8, so this converts both
  // ways. A nullopt from the canonicalizer makes the parser refuse the whole component.
  const EncodingCallback encode =
      [&canonicalize](const std::u32string& text) -> std::optional<std::u32string> {
    auto canonical = canonicalize(to_utf8(text));
    if (!canonical)
      return std::nullopt;
    return to_code_points(*canonical);
  };
  auto parts = parse_pattern_string(*input, options, encode);
  if (!parts)
    return fail(where + "\" is not a valid pattern for that component");
  // The subset: fixed text, then at most one unnamed "*" at the very end.
  CompiledComponent compiled;
  // Gathers all the required text in front of the wildcard, since a component may be split into
  // several fixed parts.
  std::u32string literal;
  for (std::size_t i = 0; i < parts->size(); ++i) {
    const Part& part = (*parts)[i];
    const bool last = i + 1 == parts->size();
    if (part.type == PartType::FixedText && part.modifier == PartModifier::None) {
      literal += part.value;
      continue;
    }
    // Wildcards without a name are numbered by the parser, so a name that starts with a digit
    // marks a plain "*", while a named group such as ":x(.*)" is turned away.
    const bool plain_wildcard = part.type == PartType::FullWildcard &&
                                part.modifier == PartModifier::None && part.suffix.empty() &&
                                !part.name.empty() && part.name[0] >= U'0' && part.name[0] <= U'9';
    // A matcher holds one literal and one flag, so it has no way to express text or another
    // wildcard after the "*".
    if (!plain_wildcard || !last) {
      return fail(where +
                  "\" is not supported: only fixed text with an optional trailing \"*\" is");
    }
    // The prefix is text the URL must contain. Fixed text "/a" followed by a wildcard with prefix
    // "/" gives the literal "/a/", which matches "/a/" and "/a/b" but not "/a".
    literal += part.prefix;
    // A lone "*" ends up as an empty literal with an open end, which matches any text, the empty
    // one included.
    compiled.open_end = true;
  }
  compiled.literal = to_utf8(literal);
  // Generated from the parsed parts and not copied from the input, so the reported pattern shows
  // the canonicalized text.
  compiled.pattern = to_utf8(generate_pattern_string(*parts, options));
  return compiled;
}

// https://urlpattern.spec.whatwg.org/#protocol-component-matches-a-special-scheme
bool matches_a_special_scheme(const CompiledComponent& protocol) {
  // The protocol is itself a pattern, so each scheme is tried against it: "http*" succeeds through
  // "http", and "*" succeeds at once.
  for (std::string_view scheme : kSpecialSchemes) {
    if (protocol.matches(scheme))
      return true;
  }
  return false;
}

}  // namespace detail

namespace {

using detail::CompiledComponent;

enum class InitType { Pattern, Url };

std::string escape_for_pattern(std::string_view text) {
  auto code_points = detail::to_code_points(text);
  // Text that is not valid UTF-8 cannot be escaped and is passed on as it is; compile_component
  // refuses it later with an error.
  if (!code_points)
    return std::string(text);
  return detail::to_utf8(detail::escape_pattern_string(*code_points));
}

// https://urlpattern.spec.whatwg.org/#process-a-base-url-string
std::string process_base_url_string(std::string_view input, InitType type) {
  // Base URL text is literal. Put into a pattern unescaped, a "*" in its path would act as a
  // wildcard.
  return type == InitType::Pattern ? escape_for_pattern(input) : std::string(input);
}

// https://urlpattern.spec.whatwg.org/#is-an-absolute-pathname
bool is_absolute_pathname(std::string_view input, InitType type) {
  if (input.empty())
    return false;
  if (input[0] == '/')
    return true;
  if (type == InitType::Url)
    return false;
  if (input.size() < 2)
    return false;
  // In a pattern, an escaped slash "\/" and a group that opens with a slash "{/" also begin an
  // absolute path.
  return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

std::string strip_prefix(std::string_view value, char c) {
  if (!value.empty() && value.front() == c)
    value.remove_prefix(1);
  return std::string(value);
}

std::optional<std::string> for_url(InitType type, std::string value,
                                   std::optional<std::string> (*canonicalize)(std::string_view)) {
  // Pattern text still holds pattern syntax, so it is left alone here; compile_component
  // canonicalizes its fixed parts later. For a URL value, nullopt means the component is not
  // valid.
  if (type == InitType::Pattern)
    return value;
  return canonicalize(value);
}

// https://urlpattern.spec.whatwg.org/#process-a-urlpatterninit; every component comes out set
// when `type` is kUrl (the empty text where the input has nothing).
Result<UrlPatternInit, std::string> process_init(const UrlPatternInit& init, InitType type) {
  UrlPatternInit result;
  // Starting from empty texts lets matches() dereference every component without checking, and
  // lets the code below read result.protocol.
  if (type == InitType::Url) {
    result.protocol = result.username = result.password = result.hostname = result.port =
        result.pathname = result.search = result.hash = "";
  }
  std::optional<Url> base;
  if (init.base_url) {
    auto parsed = parse(*init.base_url);
    if (!parsed.ok())
      return fail("the base URL \"" + *init.base_url + "\" does not parse");
    base = std::move(parsed).value();
    const Url& b = *base;
    if (!init.protocol)
      result.protocol = process_base_url_string(b.scheme(), type);
    // Credentials are inherited only for URL values. In a pattern they stay unset, and create()
    // turns them into "*", so a base URL does not restrict them.
    if (type != InitType::Pattern && !init.protocol && !init.hostname && !init.port &&
        !init.username) {
      result.username = process_base_url_string(b.username(), type);
    }
    if (type != InitType::Pattern && !init.protocol && !init.hostname && !init.port &&
        !init.username && !init.password) {
      result.password = process_base_url_string(b.password(), type);
    }
    if (!init.protocol && !init.hostname) {
      result.hostname = process_base_url_string(b.host(), type);
    }
    if (!init.protocol && !init.hostname && !init.port) {
      // A base without a port yields empty text and not an unset value, which create() would widen
      // to "*". The query and fragment below are handled alike.
      result.port = b.port() ? std::to_string(*b.port()) : "";
    }
    if (!init.protocol && !init.hostname && !init.port && !init.pathname) {
      result.pathname = process_base_url_string(b.pathname(), type);
    }
    if (!init.protocol && !init.hostname && !init.port && !init.pathname && !init.search) {
      result.search = process_base_url_string(b.query().value_or(""), type);
    }
    if (!init.protocol && !init.hostname && !init.port && !init.pathname && !init.search &&
        !init.hash) {
      result.hash = process_base_url_string(b.fragment().value_or(""), type);
    }
  }
  auto refused = [](const char* component, const std::string& value) {
    return fail("the " + std::string(component) + " \"" + value + "\" is not valid");
  };
  if (init.protocol) {
    std::string stripped = *init.protocol;
    // Accepts both "https:" and "https".
    if (!stripped.empty() && stripped.back() == ':')
      stripped.pop_back();
    result.protocol = for_url(type, stripped, detail::canonicalize_protocol);
    if (!result.protocol)
      return refused("protocol", *init.protocol);
  }
  if (init.username) {
    result.username = for_url(type, *init.username, detail::canonicalize_username);
    if (!result.username)
      return refused("username", *init.username);
  }
  if (init.password) {
    result.password = for_url(type, *init.password, detail::canonicalize_password);
    if (!result.password)
      return refused("password", *init.password);
  }
  if (init.hostname) {
    result.hostname = for_url(type, *init.hostname, detail::canonicalize_hostname);
    if (!result.hostname)
      return refused("hostname", *init.hostname);
  }
  if (init.port) {
    if (type == InitType::Pattern) {
      result.port = *init.port;
    } else {
      // Uses the protocol already worked out above, so the protocol has to be processed before the
      // port.
      result.port = detail::canonicalize_port(*init.port, result.protocol);
    }
    if (!result.port)
      return refused("port", *init.port);
  }
  if (init.pathname) {
    std::string pathname = *init.pathname;
    // A relative path replaces what follows the base path's last slash: base "/a/b" with "c" gives
    // "/a/c". An opaque base path has no such hierarchy, so the given path is then kept as it is.
    if (base && !base->has_opaque_path() && !is_absolute_pathname(pathname, type)) {
      const std::string base_path = process_base_url_string(base->pathname(), type);
      const std::size_t slash = base_path.rfind('/');
      if (slash != std::string::npos)
        pathname = base_path.substr(0, slash + 1) + pathname;
    }
    if (type == InitType::Pattern) {
      // An empty protocol is handled like a special scheme, so its path is canonicalized as a
      // standard path and not as an opaque one.
      result.pathname = pathname;
    } else if (result.protocol->empty() || detail::is_special_scheme(*result.protocol)) {
      result.pathname = detail::canonicalize_pathname(pathname);
    } else {
      result.pathname = detail::canonicalize_opaque_pathname(pathname);
    }
    if (!result.pathname)
      return refused("pathname", *init.pathname);
  }
  if (init.search) {
    result.search = for_url(type, strip_prefix(*init.search, '?'), detail::canonicalize_search);
    if (!result.search)
      return refused("search", *init.search);
  }
  if (init.hash) {
    result.hash = for_url(type, strip_prefix(*init.hash, '#'), detail::canonicalize_hash);
    if (!result.hash)
      return refused("hash", *init.hash);
  }
  return result;
}

// https://urlpattern.spec.whatwg.org/#hostname-pattern-is-an-ipv6-address
bool is_ipv6_hostname_pattern(std::string_view input) {
  if (input.size() < 2)
    return false;
  // The bracket may also come after a group opening or an escape, as in "{[" and "\[".
  return input[0] == '[' || ((input[0] == '{' || input[0] == '\\') && input[1] == '[');
}

}  // namespace

// Fills the private fields of UrlPattern as its friend, so callers get either a complete pattern
// or an error text.
class UrlPatternBuilder {
 public:
  // https://urlpattern.spec.whatwg.org/#urlpattern-create, from a processed init.
  static Result<UrlPattern, std::string> create(const UrlPatternInit& init) {
    auto processed_or = process_init(init, InitType::Pattern);
    if (!processed_or.ok())
      return fail(processed_or.error());
    UrlPatternInit processed = std::move(processed_or).value();
    // Only unset components become wildcards. One that is set but empty stays empty and matches
    // nothing but empty text.
    for (auto* field :
         {&processed.protocol, &processed.username, &processed.password, &processed.hostname,
          &processed.port, &processed.pathname, &processed.search, &processed.hash}) {
      if (!*field)
        *field = "*";
    }
    // A parsed Url never keeps a default port, so a pattern of "https" with port "443" has to look
    // for an empty port, or it would match no such URL.
    if (detail::is_special_scheme(*processed.protocol)) {
      const auto info = detail::scheme_info(*processed.protocol);
      if (info.default_port && *processed.port == std::to_string(*info.default_port)) {
        processed.port = "";
      }
    }
    using detail::compile_component;
    UrlPattern pattern;
    std::array<CompiledComponent, 8> compiled;
    // Compiles one component into its slot. On failure the slot keeps its default value and the
    // error is passed back.
    auto compile = [&compiled](std::size_t slot, std::string_view name, const std::string& value,
                               const detail::Canonicalizer& canonicalize,
                               const detail::PatternOptions& options) -> Status<std::string> {
      auto component = compile_component(name, value, canonicalize, options);
      if (!component.ok())
        return fail(component.error());
      compiled[slot] = std::move(component).value();
      return Ok{};
    };
    const auto o = detail::default_options();
    // Each later step runs only while the status is ok, so the error reported is that of the first
    // component that fails.
    Status<std::string> status =
        compile(0, "protocol", *processed.protocol, detail::canonicalize_protocol, o);
    if (status.ok()) {
      status = compile(1, "username", *processed.username, detail::canonicalize_username, o);
    }
    if (status.ok()) {
      status = compile(2, "password", *processed.password, detail::canonicalize_password, o);
    }
    if (status.ok()) {
      // Decided before compiling, because the bracketed form needs its own canonicalizer for the
      // fixed text.
      const bool ipv6 = is_ipv6_hostname_pattern(*processed.hostname);
      status = compile(3, "hostname", *processed.hostname,
                       ipv6 ? detail::canonicalize_ipv6_hostname : detail::canonicalize_hostname,
                       detail::hostname_options());
    }
    if (status.ok()) {
      // The protocol here is a pattern and may stand for several schemes, so the port is
      // canonicalized without one; the default port was dealt with above.
      status = compile(
          4, "port", *processed.port,
          [](std::string_view v) { return detail::canonicalize_port(v, std::nullopt); }, o);
    }
    if (status.ok()) {
      // Reads slot 0, so the protocol must already be compiled. If it can match any special
      // scheme, the path is treated as split by slashes, otherwise as opaque text.
      if (detail::matches_a_special_scheme(compiled[0])) {
        status = compile(5, "pathname", *processed.pathname, detail::canonicalize_pathname,
                         detail::pathname_options());
      } else {
        status =
            compile(5, "pathname", *processed.pathname, detail::canonicalize_opaque_pathname, o);
      }
    }
    if (status.ok()) {
      status = compile(6, "search", *processed.search, detail::canonicalize_search, o);
    }
    if (status.ok())
      status = compile(7, "hash", *processed.hash, detail::canonicalize_hash, o);
    if (!status.ok())
      return fail(status.error());

    // Must list the fields in the same order as the slot numbers used above.
    std::array<std::string*, 8> patterns = {
        &pattern.protocol_, &pattern.username_, &pattern.password_, &pattern.hostname_,
        &pattern.port_,     &pattern.pathname_, &pattern.search_,   &pattern.hash_};
    for (std::size_t i = 0; i < compiled.size(); ++i) {
      *patterns[i] = compiled[i].pattern;
      pattern.matchers_[i].literal = compiled[i].literal;
      pattern.matchers_[i].open_end = compiled[i].open_end;
    }
    return pattern;
  }

  static Result<UrlPattern, std::string> from_string(std::string_view constructor_string,
                                                     std::optional<std::string_view> base_url,
                                                     bool access_adjustments) {
    auto parsed = detail::parse_constructor_string(constructor_string);
    if (!parsed.ok())
      return fail(parsed.error());
    UrlPatternInit init = std::move(parsed).value();
    // Without a protocol of its own or a base URL to take one from, create() would let the pattern
    // match any scheme.
    if (!base_url && !init.protocol) {
      return fail("the pattern \"" + std::string(constructor_string) +
                  "\" is relative and there is no base URL");
    }
    if (base_url)
      init.base_url = std::string(*base_url);
    if (access_adjustments) {
      // An access rule that leaves out a query, a fragment or a path means any of them.
      const std::string any(1, '*');
      // An empty search would otherwise match only URLs with no query text. The hash below follows
      // the same rule.
      if (!init.search || init.search->empty())
        init.search.emplace(any);
      if (!init.hash || init.hash->empty())
        init.hash.emplace(any);
      // Just the bare "/" is widened; a path such as "/a" still matches exactly.
      if (!init.pathname || init.pathname->empty() || *init.pathname == "/") {
        init.pathname.emplace(any);
      }
      if (init.hostname && !init.port)
        init.port = "";
    }
    return create(init);
  }
};

Result<UrlPattern, std::string> make_url_pattern(std::string_view constructor_string,
                                                 std::optional<std::string_view> base_url) {
  return UrlPatternBuilder::from_string(constructor_string, base_url, false);
}

Result<UrlPattern, std::string> make_url_pattern(const UrlPatternInit& init) {
  return UrlPatternBuilder::create(init);
}

Result<UrlPattern, std::string> make_access_pattern(std::string_view constructor_string) {
  // No base URL is passed, so a string that yields no protocol is refused.
  return UrlPatternBuilder::from_string(constructor_string, std::nullopt, true);
}

bool UrlPattern::matches_components(const std::array<std::string_view, 8>& components) const {
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (!matchers_[i].matches(components[i]))
      return false;
  }
  return true;
}

bool UrlPattern::matches(const Url& url) const {
  // Kept in a local because the array below holds a view of it, which has to stay valid until the
  // comparison is done.
  const std::string port = url.port() ? std::to_string(*url.port()) : "";
  // A missing query and an empty one both become empty text, so a pattern cannot tell "/a" from
  // "/a?".
  return matches_components({url.scheme(), url.username(), url.password(), url.host(), port,
                             url.pathname(), url.query().value_or(""),
                             url.fragment().value_or("")});
}

bool UrlPattern::matches(const UrlPatternInit& input) const {
  auto processed = process_init(input, InitType::Url);
  if (!processed.ok())
    return false;
  // Each component is set here, since process_init starts them as empty text for URL values and
  // reports an error if canonicalizing one fails.
  const UrlPatternInit& p = processed.value();
  return matches_components({*p.protocol, *p.username, *p.password, *p.hostname, *p.port,
                             *p.pathname, *p.search, *p.hash});
}

}  // namespace vornik::url
