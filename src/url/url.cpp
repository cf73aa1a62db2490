/*
 * Writes a parsed URL out as one text and answers questions about its components by slicing that
 * text. parse() passes the input, with a view of the base URL if there is one, to basic_parse;
 * UrlBuilder::build then turns the record into href_ and notes where each component starts and
 * ends as it appends. The offsets fit only the href_ they were taken from, and the string_view
 * results point into the Url, so they must not outlive it or a change to it. For a blob: URL,
 * build calls parse() again on the path to settle the origin.
 */
#include "url/url.hpp"

#include <string>

#include "url/url_record.hpp"

namespace vornik::url {

// Serializes a URL record into a Url: https://url.spec.whatwg.org/#concept-url-serializer,
// keeping where each component lies in the text.
class UrlBuilder {
 public:
  static Url build(const detail::UrlRecord& record) {
    Url url;
    std::string& out = url.href_;
    // The extra 16 leaves room for the separators and the port: ":", "//", ":", "@" and ":65535"
    // come to 11 characters.
    out.reserve(record.scheme.size() + record.username.size() + record.password.size() +
                (record.host ? record.host->size() : 0) + record.path.size() +
                (record.query ? record.query->size() + 1 : 0) +
                (record.fragment ? record.fragment->size() + 1 : 0) + 16);
    // 1. Let output be url's scheme and U+003A (:) concatenated.
    out += record.scheme;
    url.scheme_end_ = out.size();
    out.push_back(':');
    // Without a host these stay as they are, so the user name and password are empty slices just
    // after the scheme's ':'.
    url.username_start_ = url.username_end_ = url.password_start_ = url.password_end_ = out.size();
    // 2. If url's host is non-null:
    if (record.host) {
      out += "//";
      // 2.2. If url includes credentials, append them and U+0040 (@).
      url.username_start_ = out.size();
      out += record.username;
      url.username_end_ = out.size();
      // With no password this leaves an empty slice; otherwise both offsets move past the ':'
      // below, so the separator belongs to neither component.
      url.password_start_ = url.password_end_ = out.size();
      if (!record.password.empty()) {
        out.push_back(':');
        url.password_start_ = out.size();
        out += record.password;
        url.password_end_ = out.size();
      }
      if (!record.username.empty() || !record.password.empty())
        out.push_back('@');
      // 2.3-2.4. The host, and U+003A (:) with the port when it is non-null.
      url.host_start_ = out.size();
      out += *record.host;
      url.host_end_ = out.size();
      if (record.port) {
        out.push_back(':');
        out += std::to_string(*record.port);
      }
      url.port_ = record.port;
    }
    // 3. A path whose first segment is empty, without a host, keeps its meaning behind "/.".
    if (!record.host && !record.opaque_path && record.path.size() > 1 && record.path[1] == '/') {
      out += "/.";
    }
    // Taken after the "/." so that pathname() leaves that marker out: a path "//x" under scheme
    // "web" is written "web:/.//x", yet pathname() is still "//x".
    url.path_start_ = out.size();
    out += record.path;
    url.path_end_ = out.size();
    url.opaque_path_ = record.opaque_path;
    // 5-6. Query and fragment.
    if (record.query) {
      out.push_back('?');
      url.query_start_ = out.size();
      out += *record.query;
    }
    if (record.fragment) {
      out.push_back('#');
      url.fragment_start_ = out.size();
      out += *record.fragment;
    }
    if (record.scheme == "blob") {
      // The origin of the URL that the path names, when that is an HTTP(S) URL.
      auto inner = parse(url.pathname());
      // A nested blob: URL works out its own origin in the inner parse, but its scheme is not
      // HTTP(S), so the outer origin is "null".
      const bool web = inner.ok() && (inner->scheme() == "http" || inner->scheme() == "https");
      url.blob_origin_ = web ? inner->origin() : "null";
    }
    return url;
  }

  static detail::BaseView view(const Url& url) {
    detail::BaseView base;
    base.scheme = url.scheme();
    base.username = url.username();
    base.password = url.password();
    // Leaves the base's host unset when it is null, because host() returns empty text both for a
    // null host and for an empty one.
    if (url.has_host())
      base.host = url.host();
    base.port = url.port_;
    base.path = url.pathname();
    base.opaque_path = url.opaque_path_;
    base.query = url.query();
    return base;
  }
};

std::string_view Url::scheme() const {
  return std::string_view(href_).substr(0, scheme_end_);
}

std::string Url::protocol() const {
  return href_.substr(0, scheme_end_ + 1);
}

std::string_view Url::username() const {
  return std::string_view(href_).substr(username_start_, username_end_ - username_start_);
}

std::string_view Url::password() const {
  return std::string_view(href_).substr(password_start_, password_end_ - password_start_);
}

std::string_view Url::host() const {
  if (host_start_ == npos)
    return {};
  return std::string_view(href_).substr(host_start_, host_end_ - host_start_);
}

std::string Url::host_with_port() const {
  std::string out(host());
  if (port_) {
    out.push_back(':');
    out += std::to_string(*port_);
  }
  return out;
}

std::string_view Url::pathname() const {
  return std::string_view(href_).substr(path_start_, path_end_ - path_start_);
}

std::optional<std::string_view> Url::query() const {
  if (query_start_ == npos)
    return std::nullopt;
  // fragment_start_ lies after the '#', so one less is where the query ends. In "a:b?q#f" the
  // query starts at 4 and the fragment at 6, which gives end 5 and the slice "q".
  const std::size_t end = fragment_start_ == npos ? href_.size() : fragment_start_ - 1;
  return std::string_view(href_).substr(query_start_, end - query_start_);
}

std::optional<std::string_view> Url::fragment() const {
  if (fragment_start_ == npos)
    return std::nullopt;
  return std::string_view(href_).substr(fragment_start_);
}

bool Url::is_special() const {
  return detail::scheme_info(scheme()).special;
}

// https://url.spec.whatwg.org/#concept-url-origin
std::string Url::origin() const {
  const std::string_view s = scheme();
  if (s == "blob")
    return blob_origin_;
  if (s == "ftp" || s == "http" || s == "https" || s == "ws" || s == "wss") {
    // A port appears here only when it is not the scheme's default, since default ports are never
    // kept.
    std::string out(s);
    out += "://";
    out += host_with_port();
    return out;
  }
  // file: and every other scheme have an opaque origin.
  return "null";
}

Result<Url, ParseFailure> parse(std::string_view input, const Url* base) {
  std::optional<detail::UrlRecord> record;
  if (base != nullptr) {
    const detail::BaseView view = UrlBuilder::view(*base);
    record = detail::basic_parse(input, &view);
  } else {
    record = detail::basic_parse(input, nullptr);
  }
  if (!record)
    return fail(ParseFailure{});
  return UrlBuilder::build(*record);
}

}  // namespace vornik::url
