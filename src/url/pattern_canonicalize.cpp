// The canonicalization of https://urlpattern.spec.whatwg.org/#canon-encoding-callbacks.
//
// NOTE: The standard runs the basic URL parser on a dummy URL with a state override. Each function
// here takes the steps of that one state directly, which gives the same result.

#include "url/pattern_canonicalize.hpp"

#include "url/host.hpp"
#include "url/parser_steps.hpp"
#include "url/percent_encode.hpp"
#include "url/url_record.hpp"

namespace vornik::url::detail {
namespace {

std::string encode(std::string_view value, EncodeSet set) {
  std::string out;
  out.reserve(value.size());
  append_percent_encoded(out, value, set);
  return out;
}

// https://url.spec.whatwg.org/#path-state with a state override, for a URL that is not special,
// on a value that starts with "/".
std::string parse_path(std::string_view value) {
  std::string path;
  std::string buffer;
  for (std::size_t i = 1; i <= value.size(); ++i) {
    const bool eof = i == value.size();
    if (eof || value[i] == '/') {
      if (is_double_dot(buffer)) {
        const std::size_t last = path.rfind('/');
        if (last != std::string::npos)
          path.erase(last);
        if (eof)
          path += "/";
      } else if (is_single_dot(buffer) && eof) {
        path += "/";
      } else if (!is_single_dot(buffer)) {
        path += "/";
        path += buffer;
      }
      buffer.clear();
    } else {
      append_percent_encoded(buffer, static_cast<unsigned char>(value[i]), EncodeSet::Path);
    }
  }
  return path;
}

}  // namespace

bool is_special_scheme(std::string_view scheme) {
  return scheme_info(scheme).special;
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-protocol
std::optional<std::string> canonicalize_protocol(std::string_view value) {
  // What the URL parser accepts before "://dummy.test" as a scheme, lower-cased.
  if (value.empty())
    return std::string();
  if (!is_alpha(value[0]))
    return std::nullopt;
  std::string out;
  for (char c : value) {
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.')
      return std::nullopt;
    out.push_back(lower(c));
  }
  return out;
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-username
std::optional<std::string> canonicalize_username(std::string_view value) {
  return encode(value, EncodeSet::Userinfo);
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-password
std::optional<std::string> canonicalize_password(std::string_view value) {
  return encode(value, EncodeSet::Userinfo);
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-hostname
std::optional<std::string> canonicalize_hostname(std::string_view value) {
  if (value.empty())
    return std::string();
  return parse_host(value, HostKind::Special);
}

// https://urlpattern.spec.whatwg.org/#canonicalize-an-ipv6-hostname
std::optional<std::string> canonicalize_ipv6_hostname(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (!is_hex_digit(c) && c != '[' && c != ']' && c != ':')
      return std::nullopt;
    out.push_back(lower(c));
  }
  return out;
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-port
std::optional<std::string> canonicalize_port(std::string_view value,
                                             std::optional<std::string_view> protocol) {
  if (value.empty())
    return std::string();
  std::uint32_t port = 0;
  for (char c : value) {
    if (!is_digit(c))
      return std::nullopt;
    port = port * 10 + static_cast<std::uint32_t>(c - '0');
    if (port > 65535)
      return std::nullopt;
  }
  if (protocol) {
    const SchemeInfo info = scheme_info(*protocol);
    if (info.default_port && *info.default_port == port)
      return std::string();
  }
  return std::to_string(port);
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-pathname
std::optional<std::string> canonicalize_pathname(std::string_view value) {
  // 1. If value is the empty string, return value.
  if (value.empty())
    return std::string();
  // 2. Let leading slash be true if the first code point in value is U+002F (/).
  const bool leading_slash = value[0] == '/';
  // 3. Let modified value be "/-" if leading slash is false and otherwise the empty string.
  // 4. Append value to the end of modified value.
  std::string modified = leading_slash ? "" : "/-";
  modified.append(value);
  // 5-8. Basic URL parse modified value with a dummy URL and path start state as state override.
  std::string result = parse_path(modified);
  // 9. If leading slash is false, then set result to the code point substring from 2 to the end
  //    of the string within result.
  if (!leading_slash)
    result.erase(0, 2);
  // 10. Return result.
  return result;
}

// https://urlpattern.spec.whatwg.org/#canonicalize-an-opaque-pathname
std::optional<std::string> canonicalize_opaque_pathname(std::string_view value) {
  return encode(value, EncodeSet::C0Control);
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-search
std::optional<std::string> canonicalize_search(std::string_view value) {
  return encode(value, EncodeSet::Query);
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-hash
std::optional<std::string> canonicalize_hash(std::string_view value) {
  return encode(value, EncodeSet::Fragment);
}

}  // namespace vornik::url::detail
