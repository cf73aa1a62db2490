#include "url/host.hpp"

#include <unicode/uidna.h>

#include "url/ip_address.hpp"
#include "url/percent_encode.hpp"
#include "url/urlencoded.hpp"
#include "util/utf8.hpp"

namespace vornik::url::detail {
namespace {

// https://url.spec.whatwg.org/#forbidden-host-code-point
bool is_forbidden_host_byte(unsigned char c) {
  switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// https://url.spec.whatwg.org/#forbidden-domain-code-point
bool is_forbidden_domain_byte(unsigned char c) {
  return is_forbidden_host_byte(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// The processing of UTS #46 with the options that the URL Standard names. ICU has no switch for
// CheckHyphens or VerifyDnsLength, so the errors that only those checks raise are ignored.
const UIDNA* uts46() {
  static const UIDNA* const instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    const UIDNA* idna =
        uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                            UIDNA_NONTRANSITIONAL_TO_UNICODE,
                        &status);
    return U_SUCCESS(status) ? idna : nullptr;
  }();
  return instance;
}

constexpr std::uint32_t kIgnoredIdnaErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

bool is_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  }
  return true;
}

char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
}

// Whether some label starts with "xn--", in any case: then the domain needs the full processing.
bool has_ace_label(std::string_view domain) {
  std::size_t start = 0;
  while (start <= domain.size()) {
    const std::string_view rest = domain.substr(start);
    if (rest.size() >= 4 && ascii_lower(rest[0]) == 'x' && ascii_lower(rest[1]) == 'n' &&
        rest[2] == '-' && rest[3] == '-') {
      return true;
    }
    const std::size_t dot = domain.find('.', start);
    if (dot == std::string_view::npos)
      break;
    start = dot + 1;
  }
  return false;
}

std::optional<std::string> icu_to_ascii(std::string_view domain) {
  const UIDNA* idna = uts46();
  // ICU takes 32-bit lengths; no real domain comes anywhere near this.
  constexpr std::size_t kMaxLength = 1 << 24;
  if (idna == nullptr || domain.size() > kMaxLength)
    return std::nullopt;
  std::string out(domain.size() * 2 + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length =
        uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                               static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(length) + 1, '\0');
      continue;
    }
    if (U_FAILURE(status))
      return std::nullopt;
    if ((info.errors & ~kIgnoredIdnaErrors) != 0)
      return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return std::nullopt;
}

// https://url.spec.whatwg.org/#concept-opaque-host-parser
std::optional<std::string> parse_opaque_host(std::string_view input) {
  // 1. If input contains a forbidden host code point, return failure.
  for (char c : input) {
    if (is_forbidden_host_byte(static_cast<unsigned char>(c)))
      return std::nullopt;
  }
  // 4. Return the result of running UTF-8 percent-encode on input using the C0 control
  //    percent-encode set.
  std::string out;
  out.reserve(input.size());
  append_percent_encoded(out, input, EncodeSet::C0Control);
  return out;
}

}  // namespace

std::optional<std::string> domain_to_ascii(std::string_view domain) {
  std::string result;
  // NOTE: an ASCII domain without "xn--" labels only needs lower-casing, which is what the full
  // processing would give.
  if (is_ascii(domain) && !has_ace_label(domain)) {
    result.assign(domain);
    for (char& c : result)
      c = ascii_lower(c);
  } else {
    auto processed = icu_to_ascii(domain);
    if (!processed)
      return std::nullopt;
    result = std::move(*processed);
  }
  // 3. If result is the empty string, return failure.
  if (result.empty())
    return std::nullopt;
  // 4. If result contains a forbidden domain code point, return failure.
  for (char c : result) {
    if (is_forbidden_domain_byte(static_cast<unsigned char>(c)))
      return std::nullopt;
  }
  return result;
}

std::optional<std::string> parse_host(std::string_view input, HostKind kind) {
  // 1. If input starts with U+005B ([), then: it must end with U+005D (]).
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']')
      return std::nullopt;
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address)
      return std::nullopt;
    std::string out = "[";
    append_ipv6(out, *address);
    out.push_back(']');
    return out;
  }
  // 2. If isOpaque is true, then return the result of opaque-host parsing input.
  if (kind == HostKind::Opaque)
    return parse_opaque_host(input);
  // 4. Let domain be the result of running UTF-8 decode without BOM on the percent-decoding of
  //    input.
  // NOTE: an ill-formed sequence would decode to U+FFFD, which domain to ASCII always refuses.
  const std::string domain = percent_decode(input);
  if (!is_valid_utf8(domain))
    return std::nullopt;
  // 5-6. Let asciiDomain be the result of running domain to ASCII with domain and false.
  auto ascii_domain = domain_to_ascii(domain);
  if (!ascii_domain)
    return std::nullopt;
  // 7. If asciiDomain ends in a number, then return the result of IPv4 parsing asciiDomain.
  if (ends_in_a_number(*ascii_domain)) {
    const auto address = parse_ipv4(*ascii_domain);
    if (!address)
      return std::nullopt;
    std::string out;
    append_ipv4(out, *address);
    return out;
  }
  // 8. Return asciiDomain.
  return ascii_domain;
}

}  // namespace vornik::url::detail
