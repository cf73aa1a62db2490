#pragma once

// A URL record of the WHATWG URL Standard (https://url.spec.whatwg.org/), with the basic URL
// parser and the URL serializer. Parsing never throws; a failure is one value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace vornik::url {

// The Standard has a single "failure"; the kind only helps a reader of test output.
struct ParseFailure {};

class Url {
 public:
  // The serialization (the href).
  const std::string& href() const { return href_; }

  // The scheme without its ':' ("https"), always lower-case.
  std::string_view scheme() const;
  // The scheme with ':' ("https:"), as the web's URL API gives it.
  std::string protocol() const;
  std::string_view username() const;
  std::string_view password() const;

  // Whether the URL's host is non-null (an empty host counts as a host).
  bool has_host() const { return host_start_ != npos; }
  // The serialized host: a domain, "[v6]" for an IPv6 address, "1.2.3.4", or an opaque host.
  // Empty when the host is null or empty.
  std::string_view host() const;
  // The port when it is not null (default ports are never kept).
  std::optional<std::uint16_t> port() const { return port_; }
  // host:port as the web's URL API `host` gives it.
  std::string host_with_port() const;

  bool has_opaque_path() const { return opaque_path_; }
  // The serialized path ("/a/b", or the opaque path).
  std::string_view pathname() const;
  // Query and fragment without their '?' and '#'; nullopt when null.
  std::optional<std::string_view> query() const;
  std::optional<std::string_view> fragment() const;

  // The serialization of the URL's origin ("https://host:port", or "null" when opaque).
  std::string origin() const;

  // Whether the scheme is one of the Standard's special schemes.
  bool is_special() const;

 private:
  friend class UrlBuilder;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // Every component is a slice of href_, so nothing is parsed twice.
  std::string href_;
  std::size_t scheme_end_ = 0;  // index of ':'
  std::size_t username_start_ = 0, username_end_ = 0;
  std::size_t password_start_ = 0, password_end_ = 0;
  std::size_t host_start_ = npos, host_end_ = npos;
  std::size_t path_start_ = 0, path_end_ = 0;
  std::size_t query_start_ = npos;     // index after '?', npos when null
  std::size_t fragment_start_ = npos;  // index after '#', npos when null
  std::optional<std::uint16_t> port_;
  bool opaque_path_ = false;
  // For a blob: URL, the origin of the URL its path names, worked out once when parsing.
  std::string blob_origin_;
};

// The basic URL parser without a state override, optionally against a base URL.
Result<Url, ParseFailure> parse(std::string_view input, const Url* base = nullptr);

}  // namespace vornik::url
