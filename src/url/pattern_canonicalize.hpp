#pragma once

// The encoding callbacks of https://urlpattern.spec.whatwg.org/#canon-encoding-callbacks:
// each gives the component text as a URL would hold it, or nullopt when it cannot be part of one.

#include <optional>
#include <string>
#include <string_view>

namespace vornik::url::detail {

std::optional<std::string> canonicalize_protocol(std::string_view value);
std::optional<std::string> canonicalize_username(std::string_view value);
std::optional<std::string> canonicalize_password(std::string_view value);
std::optional<std::string> canonicalize_hostname(std::string_view value);
std::optional<std::string> canonicalize_ipv6_hostname(std::string_view value);
std::optional<std::string> canonicalize_port(std::string_view value,
                                             std::optional<std::string_view> protocol);
std::optional<std::string> canonicalize_pathname(std::string_view value);
std::optional<std::string> canonicalize_opaque_pathname(std::string_view value);
std::optional<std::string> canonicalize_search(std::string_view value);
std::optional<std::string> canonicalize_hash(std::string_view value);

bool is_special_scheme(std::string_view scheme);

}  // namespace vornik::url::detail
