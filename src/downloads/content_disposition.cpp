#include "downloads/content_disposition.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "util/utf8.hpp"

namespace vornik {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && is_blank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_ignoring_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ascii_lower(text[i]) != lower[i]) {
      return false;
    }
  }
  return true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  c = ascii_lower(c);
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

std::string latin1_to_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    append_utf8(text, static_cast<unsigned char>(c));
  }
  return text;
}

struct Parameter {
  std::string_view name;
  std::string value;
};

// Reads one parameter from `at` and leaves `at` past the ';' that ends it. A parameter
// without '=' or without a name gives nullopt; whatever follows is still read.
std::optional<Parameter> read_parameter(std::string_view header, std::size_t& at) {
  const std::size_t begin = at;
  while (at < header.size() && header[at] != '=' && header[at] != ';') {
    ++at;
  }
  if (at == header.size() || header[at] == ';') {
    at = at == header.size() ? at : at + 1;
    return std::nullopt;
  }
  Parameter parameter{trim_blanks(header.substr(begin, at - begin)), {}};
  ++at;  // '='
  while (at < header.size() && is_blank(header[at])) {
    ++at;
  }
  if (at < header.size() && header[at] == '"') {
    // A quoted string left open runs to the end, as browsers read it.
    ++at;
    while (at < header.size() && header[at] != '"') {
      if (header[at] == '\\' && at + 1 < header.size()) {
        ++at;
      }
      parameter.value.push_back(header[at]);
      ++at;
    }
    // Anything between the closing quote and the next ';' is ignored.
    while (at < header.size() && header[at] != ';') {
      ++at;
    }
  } else {
    // A token; browsers take spaces inside it too, up to the ';'.
    const std::size_t value_begin = at;
    while (at < header.size() && header[at] != ';') {
      ++at;
    }
    parameter.value = std::string(trim_blanks(header.substr(value_begin, at - value_begin)));
  }
  if (at < header.size()) {
    ++at;  // ';'
  }
  if (parameter.name.empty()) {
    return std::nullopt;
  }
  return parameter;
}

// charset "'" [language] "'" value-chars; nullopt when the name cannot be read faithfully.
std::optional<std::string> decode_extended_value(std::string_view value) {
  const std::size_t charset_end = value.find('\'');
  if (charset_end == std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t language_end = value.find('\'', charset_end + 1);
  if (language_end == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view charset = value.substr(0, charset_end);
  const bool utf8 = equals_ignoring_case(charset, "utf-8");
  if (!utf8 && !equals_ignoring_case(charset, "iso-8859-1")) {
    return std::nullopt;
  }
  const std::string_view encoded = value.substr(language_end + 1);
  std::string bytes;
  bytes.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      bytes.push_back(encoded[i]);
      continue;
    }
    const int high = i + 1 < encoded.size() ? hex_value(encoded[i + 1]) : -1;
    const int low = i + 2 < encoded.size() ? hex_value(encoded[i + 2]) : -1;
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  if (!utf8) {
    return latin1_to_utf8(bytes);
  }
  if (!is_valid_utf8(bytes)) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

ContentDisposition parse_content_disposition(std::string_view header) {
  ContentDisposition disposition;
  std::size_t at = 0;
  const std::size_t type_end = std::min(header.find(';'), header.size());
  const std::string_view type = trim_blanks(header.substr(0, type_end));
  // A header that starts with a parameter has no type; its parameters still count.
  if (type.find('=') == std::string_view::npos) {
    disposition.attachment = equals_ignoring_case(type, "attachment");
    at = type_end == header.size() ? type_end : type_end + 1;
  }

  std::optional<std::string> plain;
  std::optional<std::string> extended;
  while (at < header.size()) {
    while (at < header.size() && (is_blank(header[at]) || header[at] == ';')) {
      ++at;
    }
    if (at == header.size()) {
      break;
    }
    std::optional<Parameter> parameter = read_parameter(header, at);
    if (!parameter) {
      continue;
    }
    if (!plain && equals_ignoring_case(parameter->name, "filename")) {
      plain = std::move(parameter->value);
    } else if (!extended && equals_ignoring_case(parameter->name, "filename*")) {
      extended = std::move(parameter->value);
    }
  }

  if (extended) {
    std::optional<std::string> decoded = decode_extended_value(*extended);
    if (decoded && !decoded->empty()) {
      disposition.file_name = std::move(decoded);
      return disposition;
    }
  }
  if (plain && !plain->empty()) {
    // Percent signs stay: a plain filename is no encoded value. Bytes that are no UTF-8 are
    // what servers send as ISO-8859-1.
    disposition.file_name = is_valid_utf8(*plain) ? std::move(*plain) : latin1_to_utf8(*plain);
  }
  return disposition;
}

}  // namespace vornik
