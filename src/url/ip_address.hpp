#pragma once

// IPv4 and IPv6 addresses of https://url.spec.whatwg.org/#hosts-(domains-and-ip-addresses).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornik::url::detail {

using Ipv6Address = std::array<std::uint16_t, 8>;

// https://url.spec.whatwg.org/#ends-in-a-number-checker
bool ends_in_a_number(std::string_view input);

// https://url.spec.whatwg.org/#concept-ipv4-parser
std::optional<std::uint32_t> parse_ipv4(std::string_view input);
// https://url.spec.whatwg.org/#concept-ipv6-parser
std::optional<Ipv6Address> parse_ipv6(std::string_view input);

// https://url.spec.whatwg.org/#concept-ipv4-serializer
void append_ipv4(std::string& out, std::uint32_t address);
// https://url.spec.whatwg.org/#concept-ipv6-serializer (without the brackets)
void append_ipv6(std::string& out, const Ipv6Address& address);

}  // namespace vornik::url::detail
