#include "commands/file_names.hpp"

#include "commands/download_saving.hpp"
#include "util/utf8.hpp"

namespace vornik {
namespace {

// The controls that reorder text: left in, they make a name read as something it is not
// ("invoice\u202Efdp.exe" shows as "invoiceexe.pdf").
bool is_bidi_control(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

bool is_replaced(char32_t c) {
  switch (c) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || is_bidi_control(c);
  }
}

bool is_trimmed(char32_t c) {
  return c == 0x0020 || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::string sanitize_file_name(std::string_view suggested) {
  std::string cleaned;
  cleaned.reserve(suggested.size());
  std::size_t i = 0;
  while (i < suggested.size()) {
    const Utf8Unit unit = read_utf8_unit(suggested, i);
    // Ill-formed bytes are no character of either kind and stay as they are; the answer to the
    // page shows them as U+FFFD.
    if (unit.well_formed && is_replaced(unit.code_point)) {
      cleaned.push_back('-');
    } else {
      cleaned.append(suggested.substr(i, unit.length));
    }
    i += unit.length;
  }
  return cleaned;
}

std::string_view trim_file_name(std::string_view name) {
  std::size_t begin = 0;
  while (begin < name.size()) {
    const Utf8Unit unit = read_utf8_unit(name, begin);
    if (!unit.well_formed || !is_trimmed(unit.code_point)) {
      break;
    }
    begin += unit.length;
  }
  // From the front again, remembering where the last character that stays ends, so that the
  // back is never read backwards through ill-formed bytes.
  std::size_t end = begin;
  std::size_t i = begin;
  while (i < name.size()) {
    const Utf8Unit unit = read_utf8_unit(name, i);
    i += unit.length;
    if (!unit.well_formed || !is_trimmed(unit.code_point)) {
      end = i;
    }
  }
  return name.substr(begin, end - begin);
}

std::string download_file_name(std::string_view suggested) {
  const std::string cleaned = sanitize_file_name(suggested);
  const std::string_view trimmed = trim_file_name(cleaned);
  return trimmed.empty() ? std::string(fallback_file_name) : std::string(trimmed);
}

StemAndExtension split_file_name(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    return {file_name, {}};
  }
  return {file_name.substr(0, dot), file_name.substr(dot)};
}

}  // namespace vornik
