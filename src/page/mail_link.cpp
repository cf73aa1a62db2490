/*
 * Cuts a mail link into the part before the first question mark, the ampersand-separated fields
 * after it and the fragment, leaves out the fields whose name decodes to one of two attachment
 * names, and joins the rest again. Names are decoded only for the comparison; kept fields are
 * copied with their original escapes. For example, "mailto:a?attach=f&subject=s#t" becomes
 * "mailto:a?subject=s#t".
 */
#include "page/mail_link.hpp"

#include <vector>

namespace vornik {
namespace {

constexpr std::string_view kMailto = "mailto:";

int hex_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// The name as a mail program reads it: percent-decoded once, in lower case.
std::string decoded_name(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    // Both digits must lie inside the name, so the percent sign in "%4" or "%zz" stays as it is;
    // "%41" gives 65, 'A', lowered below to 'a'.
    if (c == '%' && i + 2 < name.size() && hex_value(name[i + 1]) >= 0 &&
        hex_value(name[i + 2]) >= 0) {
      c = static_cast<char>(hex_value(name[i + 1]) * 16 + hex_value(name[i + 2]));
      i += 2;
    }
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    out += c;
  }
  return out;
}

bool names_an_attachment(std::string_view field) {
  // Without an equals sign the whole field is the name, so a bare "attach" is dropped too.
  std::string name = decoded_name(field.substr(0, field.find('=')));
  return name == "attach" || name == "attachment";
}

}  // namespace

std::string without_attachments(std::string_view url_text) {
  if (url_text.substr(0, kMailto.size()) != kMailto) {
    return std::string(url_text);
  }
  std::size_t query = url_text.find('?');
  if (query == std::string_view::npos) {
    return std::string(url_text);
  }
  std::size_t fragment = url_text.find('#', query);
  std::string_view head = url_text.substr(0, query);
  std::string_view fields =
      url_text.substr(query + 1, fragment == std::string_view::npos ? std::string_view::npos
                                                                    : fragment - query - 1);
  std::string_view tail =
      fragment == std::string_view::npos ? std::string_view() : url_text.substr(fragment);

  std::vector<std::string_view> kept;
  bool dropped = false;
  for (std::size_t start = 0;;) {
    std::size_t end = fields.find('&', start);
    std::string_view field =
        fields.substr(start, end == std::string_view::npos ? end : end - start);
    if (names_an_attachment(field)) {
      dropped = true;
    } else {
      // Empty fields are kept as well, so doubled ampersands survive.
      kept.push_back(field);
    }
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  if (!dropped) {
    return std::string(url_text);
  }
  std::string out(head);
  bool any = false;
  for (std::string_view field : kept) {
    // When only empty fields remain, as after "?attach=f&", the question mark goes too.
    any = any || !field.empty();
  }
  if (any) {
    out += '?';
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (i > 0) {
        out += '&';
      }
      out += kept[i];
    }
  }
  out += tail;
  return out;
}

}  // namespace vornik
