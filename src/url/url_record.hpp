#pragma once

// The URL record that the basic URL parser builds, before it is serialized into a Url.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornik::url::detail {

struct UrlRecord {
  std::string scheme;
  std::string username;
  std::string password;
  std::optional<std::string> host;  // serialized
  std::optional<std::uint16_t> port;
  // The serialized path: "/a/b" (one '/' before each segment), or the opaque path.
  std::string path;
  bool opaque_path = false;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

// A base URL as the parser reads it, borrowed from a parsed Url.
struct BaseView {
  std::string_view scheme;
  std::string_view username;
  std::string_view password;
  std::optional<std::string_view> host;
  std::optional<std::uint16_t> port;
  std::string_view path;
  bool opaque_path = false;
  std::optional<std::string_view> query;
};

// The default port of a special scheme; `special` tells whether the scheme is special at all.
struct SchemeInfo {
  bool special = false;
  std::optional<std::uint16_t> default_port;
};
SchemeInfo scheme_info(std::string_view scheme);

// https://url.spec.whatwg.org/#concept-basic-url-parser, without state override.
std::optional<UrlRecord> basic_parse(std::string_view input, const BaseView* base);

}  // namespace vornik::url::detail
