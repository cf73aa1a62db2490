// https://url.spec.whatwg.org/#concept-basic-url-parser
//
// The parser works on UTF-8 bytes. Every state acts on ASCII code points only, and a non-ASCII
// code point is percent-encoded byte by byte, which is the same as encoding its UTF-8 form.

#include <string>

#include "url/host.hpp"
#include "url/parser_steps.hpp"
#include "url/percent_encode.hpp"
#include "url/url_record.hpp"

namespace vornik::url::detail {
namespace {

enum class State {
  kSchemeStart,
  kScheme,
  kNoScheme,
  kSpecialRelativeOrAuthority,
  kPathOrAuthority,
  kRelative,
  kRelativeSlash,
  kSpecialAuthoritySlashes,
  kSpecialAuthorityIgnoreSlashes,
  kAuthority,
  kHost,
  kPort,
  kFile,
  kFileSlash,
  kFileHost,
  kPathStart,
  kPath,
  kOpaquePath,
  kQuery,
  kFragment,
};

constexpr int kEof = -1;

class Parser {
 public:
  Parser(std::string_view input, const BaseView* base) : in_(input), base_(base) {}

  std::optional<UrlRecord> run();

 private:
  int at(std::ptrdiff_t p) const {
    return p >= 0 && static_cast<std::size_t>(p) < in_.size()
               ? static_cast<unsigned char>(in_[static_cast<std::size_t>(p)])
               : kEof;
  }
  std::string_view remaining() const {
    const auto next = static_cast<std::size_t>(pointer_ + 1);
    return next <= in_.size() ? in_.substr(next) : std::string_view{};
  }
  // From the current code point to the end.
  std::string_view from_pointer() const {
    const auto here = static_cast<std::size_t>(pointer_);
    return here <= in_.size() ? in_.substr(here) : std::string_view{};
  }
  bool special() const { return special_; }
  void set_scheme(std::string scheme) {
    url_.scheme = std::move(scheme);
    const SchemeInfo info = scheme_info(url_.scheme);
    special_ = info.special;
    default_port_ = info.default_port;
  }
  void copy_base_authority() {
    url_.username = std::string(base_->username);
    url_.password = std::string(base_->password);
    url_.host = base_->host ? std::optional<std::string>(std::string(*base_->host)) : std::nullopt;
    url_.port = base_->port;
  }
  void append_segment(std::string_view segment) {
    url_.path.push_back('/');
    url_.path.append(segment);
  }
  bool is_path_delimiter(int c) const { return c == '/' || (special_ && c == '\\'); }
  std::size_t here() const { return static_cast<std::size_t>(pointer_); }
  // The end of the run from `start` of bytes that are none of `stops`, nor '\\' in a special URL.
  std::size_t run_end(std::size_t start, std::string_view stops) const {
    std::size_t i = start;
    while (i < in_.size() && stops.find(in_[i]) == std::string_view::npos &&
           !(special_ && in_[i] == '\\')) {
      ++i;
    }
    return i;
  }
  // Where the path segment that starts at the pointer ends.
  std::size_t segment_end() const {
    std::size_t i = here();
    while (i < in_.size()) {
      const char c = in_[i];
      if (c == '/' || c == '?' || c == '#' || (special_ && c == '\\'))
        break;
      ++i;
    }
    return i;
  }

  std::string_view in_;
  const BaseView* base_;
  UrlRecord url_;
  bool special_ = false;
  std::optional<std::uint16_t> default_port_;
  std::ptrdiff_t pointer_ = 0;
};

std::optional<UrlRecord> Parser::run() {
  State state = State::kSchemeStart;
  std::string buffer;
  bool at_sign_seen = false, inside_brackets = false, password_token_seen = false;

  for (;; ++pointer_) {
    const int c = at(pointer_);
    switch (state) {
      case State::kSchemeStart:
        if (is_alpha(c)) {
          buffer.push_back(lower(c));
          state = State::kScheme;
        } else {
          state = State::kNoScheme;
          --pointer_;
        }
        break;

      case State::kScheme:
        if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
          buffer.push_back(lower(c));
        } else if (c == ':') {
          set_scheme(std::move(buffer));
          buffer.clear();
          if (url_.scheme == "file") {
            state = State::kFile;
          } else if (special_ && base_ != nullptr && base_->scheme == url_.scheme) {
            state = State::kSpecialRelativeOrAuthority;
          } else if (special_) {
            state = State::kSpecialAuthoritySlashes;
          } else if (!remaining().empty() && remaining().front() == '/') {
            state = State::kPathOrAuthority;
            ++pointer_;
          } else {
            url_.opaque_path = true;
            state = State::kOpaquePath;
          }
        } else {
          // Start over from the first code point, without a scheme.
          buffer.clear();
          state = State::kNoScheme;
          pointer_ = -1;
        }
        break;

      case State::kNoScheme:
        if (base_ == nullptr || (base_->opaque_path && c != '#'))
          return std::nullopt;
        if (base_->opaque_path && c == '#') {
          set_scheme(std::string(base_->scheme));
          url_.path = std::string(base_->path);
          url_.opaque_path = true;
          url_.query =
              base_->query ? std::optional<std::string>(std::string(*base_->query)) : std::nullopt;
          url_.fragment.emplace();
          state = State::kFragment;
        } else if (base_->scheme != "file") {
          state = State::kRelative;
          --pointer_;
        } else {
          state = State::kFile;
          --pointer_;
        }
        break;

      case State::kSpecialRelativeOrAuthority:
        if (c == '/' && !remaining().empty() && remaining().front() == '/') {
          state = State::kSpecialAuthorityIgnoreSlashes;
          ++pointer_;
        } else {
          state = State::kRelative;
          --pointer_;
        }
        break;

      case State::kPathOrAuthority:
        if (c == '/') {
          state = State::kAuthority;
        } else {
          state = State::kPath;
          --pointer_;
        }
        break;

      case State::kRelative:
        set_scheme(std::string(base_->scheme));
        if (is_path_delimiter(c)) {
          state = State::kRelativeSlash;
        } else {
          copy_base_authority();
          url_.path = std::string(base_->path);
          url_.query =
              base_->query ? std::optional<std::string>(std::string(*base_->query)) : std::nullopt;
          if (c == '?') {
            url_.query.emplace();
            state = State::kQuery;
          } else if (c == '#') {
            url_.fragment.emplace();
            state = State::kFragment;
          } else if (c != kEof) {
            url_.query.reset();
            shorten_path(url_);
            state = State::kPath;
            --pointer_;
          }
        }
        break;

      case State::kRelativeSlash:
        if (special_ && (c == '/' || c == '\\')) {
          state = State::kSpecialAuthorityIgnoreSlashes;
        } else if (c == '/') {
          state = State::kAuthority;
        } else {
          copy_base_authority();
          state = State::kPath;
          --pointer_;
        }
        break;

      case State::kSpecialAuthoritySlashes:
        if (c == '/' && !remaining().empty() && remaining().front() == '/') {
          ++pointer_;
        } else {
          --pointer_;
        }
        state = State::kSpecialAuthorityIgnoreSlashes;
        break;

      case State::kSpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state = State::kAuthority;
          --pointer_;
        }
        break;

      case State::kAuthority:
        if (c == '@') {
          if (at_sign_seen)
            buffer.insert(0, "%40");
          at_sign_seen = true;
          for (char b : buffer) {
            if (b == ':' && !password_token_seen) {
              password_token_seen = true;
              continue;
            }
            append_percent_encoded(password_token_seen ? url_.password : url_.username,
                                   static_cast<unsigned char>(b), EncodeSet::kUserinfo);
          }
          buffer.clear();
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\')) {
          if (at_sign_seen && buffer.empty())
            return std::nullopt;
          pointer_ -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
          buffer.clear();
          state = State::kHost;
        } else {
          const std::size_t end = run_end(here(), "@/?#");
          buffer.append(in_.substr(here(), end - here()));
          pointer_ = static_cast<std::ptrdiff_t>(end) - 1;
        }
        break;

      case State::kHost:
        if (c == ':' && !inside_brackets) {
          if (buffer.empty())
            return std::nullopt;
          auto host = parse_host(buffer, special_ ? HostKind::kSpecial : HostKind::kOpaque);
          if (!host)
            return std::nullopt;
          url_.host = std::move(host);
          buffer.clear();
          state = State::kPort;
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\')) {
          --pointer_;
          if (special_ && buffer.empty())
            return std::nullopt;
          auto host = parse_host(buffer, special_ ? HostKind::kSpecial : HostKind::kOpaque);
          if (!host)
            return std::nullopt;
          url_.host = std::move(host);
          buffer.clear();
          state = State::kPathStart;
        } else {
          if (c == '[')
            inside_brackets = true;
          if (c == ']')
            inside_brackets = false;
          const std::size_t end = run_end(here() + 1, ":[]/?#");
          buffer.append(in_.substr(here(), end - here()));
          pointer_ = static_cast<std::ptrdiff_t>(end) - 1;
        }
        break;

      case State::kPort:
        if (is_digit(c)) {
          buffer.push_back(static_cast<char>(c));
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\')) {
          if (!buffer.empty()) {
            std::uint32_t port = 0;
            for (char d : buffer) {
              port = port * 10 + static_cast<std::uint32_t>(d - '0');
              if (port > 65535)
                return std::nullopt;
            }
            const auto value = static_cast<std::uint16_t>(port);
            if (default_port_ && *default_port_ == value) {
              url_.port.reset();
            } else {
              url_.port = value;
            }
            buffer.clear();
          }
          state = State::kPathStart;
          --pointer_;
        } else {
          return std::nullopt;
        }
        break;

      case State::kFile:
        set_scheme("file");
        url_.host.emplace();
        if (c == '/' || c == '\\') {
          state = State::kFileSlash;
        } else if (base_ != nullptr && base_->scheme == "file") {
          url_.host =
              base_->host ? std::optional<std::string>(std::string(*base_->host)) : std::nullopt;
          url_.path = std::string(base_->path);
          url_.query =
              base_->query ? std::optional<std::string>(std::string(*base_->query)) : std::nullopt;
          if (c == '?') {
            url_.query.emplace();
            state = State::kQuery;
          } else if (c == '#') {
            url_.fragment.emplace();
            state = State::kFragment;
          } else if (c != kEof) {
            url_.query.reset();
            if (!starts_with_windows_drive_letter(from_pointer())) {
              shorten_path(url_);
            } else {
              url_.path.clear();
            }
            state = State::kPath;
            --pointer_;
          }
        } else {
          state = State::kPath;
          --pointer_;
        }
        break;

      case State::kFileSlash:
        if (c == '/' || c == '\\') {
          state = State::kFileHost;
        } else {
          if (base_ != nullptr && base_->scheme == "file") {
            url_.host =
                base_->host ? std::optional<std::string>(std::string(*base_->host)) : std::nullopt;
            const std::string_view base_first = first_segment(base_->path);
            if (!starts_with_windows_drive_letter(from_pointer()) && !base_->path.empty() &&
                is_normalized_windows_drive_letter(base_first)) {
              append_segment(base_first);
            }
          }
          state = State::kPath;
          --pointer_;
        }
        break;

      case State::kFileHost:
        if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
          --pointer_;
          if (is_windows_drive_letter(buffer)) {
            // The buffer is kept: the path state takes it as the first segment.
            state = State::kPath;
          } else if (buffer.empty()) {
            url_.host.emplace();
            state = State::kPathStart;
          } else {
            auto host = parse_host(buffer, HostKind::kSpecial);
            if (!host)
              return std::nullopt;
            if (*host == "localhost")
              host->clear();
            url_.host = std::move(host);
            buffer.clear();
            state = State::kPathStart;
          }
        } else {
          buffer.push_back(static_cast<char>(c));
        }
        break;

      case State::kPathStart:
        if (special_) {
          state = State::kPath;
          if (c != '/' && c != '\\')
            --pointer_;
        } else if (c == '?') {
          url_.query.emplace();
          state = State::kQuery;
        } else if (c == '#') {
          url_.fragment.emplace();
          state = State::kFragment;
        } else if (c != kEof) {
          state = State::kPath;
          if (c != '/')
            --pointer_;
        }
        break;

      case State::kPath:
        if (c == kEof || is_path_delimiter(c) || c == '?' || c == '#') {
          const bool slash = is_path_delimiter(c);
          if (is_double_dot(buffer)) {
            shorten_path(url_);
            if (!slash)
              append_segment("");
          } else if (is_single_dot(buffer) && !slash) {
            append_segment("");
          } else if (!is_single_dot(buffer)) {
            if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer)) {
              buffer[1] = ':';
            }
            append_segment(buffer);
          }
          buffer.clear();
          if (c == '?') {
            url_.query.emplace();
            state = State::kQuery;
          } else if (c == '#') {
            url_.fragment.emplace();
            state = State::kFragment;
          }
        } else {
          // The whole run up to the next delimiter at once.
          const std::size_t end = segment_end();
          append_percent_encoded(buffer, in_.substr(here(), end - here()), EncodeSet::kPath);
          pointer_ = static_cast<std::ptrdiff_t>(end) - 1;
        }
        break;

      case State::kOpaquePath:
        if (c == '?') {
          url_.query.emplace();
          state = State::kQuery;
        } else if (c == '#') {
          url_.fragment.emplace();
          state = State::kFragment;
        } else if (c == ' ') {
          const int next = at(pointer_ + 1);
          url_.path += (next == '?' || next == '#') ? "%20" : " ";
        } else if (c != kEof) {
          append_percent_encoded(url_.path, static_cast<unsigned char>(c), EncodeSet::kC0Control);
        }
        break;

      case State::kQuery:
        if (c == '#' || c == kEof) {
          append_percent_encoded(*url_.query, buffer,
                                 special_ ? EncodeSet::kSpecialQuery : EncodeSet::kQuery);
          buffer.clear();
          if (c == '#') {
            url_.fragment.emplace();
            state = State::kFragment;
          }
        } else {
          // Everything up to the fragment at once; the buffer of the standard is not needed.
          std::size_t end = in_.find('#', here());
          if (end == std::string_view::npos)
            end = in_.size();
          append_percent_encoded(*url_.query, in_.substr(here(), end - here()),
                                 special_ ? EncodeSet::kSpecialQuery : EncodeSet::kQuery);
          pointer_ = static_cast<std::ptrdiff_t>(end) - 1;
        }
        break;

      case State::kFragment:
        if (c != kEof) {
          append_percent_encoded(*url_.fragment, in_.substr(here()), EncodeSet::kFragment);
          pointer_ = static_cast<std::ptrdiff_t>(in_.size()) - 1;
        }
        break;
    }
    if (pointer_ >= static_cast<std::ptrdiff_t>(in_.size()))
      break;
  }
  return std::move(url_);
}

}  // namespace

SchemeInfo scheme_info(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws")
    return {true, 80};
  if (scheme == "https" || scheme == "wss")
    return {true, 443};
  if (scheme == "ftp")
    return {true, 21};
  if (scheme == "file")
    return {true, std::nullopt};
  return {};
}

std::optional<UrlRecord> basic_parse(std::string_view input, const BaseView* base) {
  std::string storage;
  const std::string_view prepared = preprocess(input, storage);
  return Parser(prepared, base).run();
}

}  // namespace vornik::url::detail
