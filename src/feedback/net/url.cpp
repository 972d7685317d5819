/*
 * Parses absolute http and https URLs into a secure flag, host, port and target, percent-encodes a
 * target for the request line, and resolves references against a base URL. Both parse_url and
 * resolve first refuse control bytes, drop the fragment and read the scheme with scheme_of; they
 * then hand the part after "//" to parse_authority, which splits off the host, the port and the
 * path with its query. resolve also cleans paths with remove_dot_segments, and authority() and
 * text() rebuild the written form, leaving out a default port.
 */
#include "feedback/net/url.h"

#include <algorithm>

namespace feedback::net {

namespace {

// Only ASCII A to Z are folded; bytes from 0x80 up are compared unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool has_control(std::string_view s) {
  // The cast makes bytes from 0x80 up, which are negative as a signed char, count as not being
  // controls.
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The scheme of a reference ("http:" ...), or nothing when it has none (RFC 3986, 3.1).
std::optional<std::string_view> scheme_of(std::string_view s) {
  if (s.empty() || !is_alpha(s[0])) return std::nullopt;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i] == ':') return s.substr(0, i);
    if (!is_alpha(s[i]) && !is_digit(s[i]) && s[i] != '+' && s[i] != '-' && s[i] != '.') return std::nullopt;
  }
  // With no colon there is no scheme. A character outside letters, digits, "+", "-" and "." before
  // the colon, as in "a/b:c", also means there is none.
  return std::nullopt;
}

std::string_view without_fragment(std::string_view s) { return s.substr(0, std::min(s.find('#'), s.size())); }

// Authority and the rest (path, query) of "//authority/rest" without its leading "//".
std::optional<Url> parse_authority(bool secure, std::string_view s, bool query_needs_path) {
  Url url;
  url.secure = secure;
  // The authority ends at the first "/" or "?", or at the end of the string.
  const std::size_t end = std::min(s.find_first_of("/?"), s.size());
  std::string_view authority = s.substr(0, end);
  // Everything up to the last "@" is dropped, so "u@x@h" leaves "h".
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority, port;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(1, close - 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return std::nullopt;
      port = after.substr(1);
    }
  } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  // A bracket left in the host, as in "a]b", is refused, and so is an empty host.
  if (host.empty() || host.find_first_of("[]") != std::string_view::npos) return std::nullopt;
  url.host = std::string(host);
  url.port = secure ? 443 : 80;
  if (!port.empty()) {
    // At most five digits keeps n within int until the range check. "99999" passes here but is
    // refused below, and so is "0".
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), is_digit)) return std::nullopt;
    int n = 0;
    for (char c : port) n = n * 10 + (c - '0');
    if (n < 1 || n > 65535) return std::nullopt;
    url.port = n;
  }
  const std::string_view rest = s.substr(end);
  // When the rest does not begin with "/", parse_url's call (query_needs_path true) makes the
  // target "/" alone, while resolve's calls put "/" in front of the rest, so "h?q" gives "/?q".
  if (rest.starts_with('/'))
    url.target = std::string(rest);
  else
    url.target = query_needs_path ? "/" : "/" + std::string(rest);
  return url;
}

}  // namespace

std::string Url::authority() const {
  // A host holding a colon can only be an IPv6 literal, so its brackets are put back.
  std::string out = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  if (port != (secure ? 443 : 80)) out += ":" + std::to_string(port);
  return out;
}

std::string Url::text() const { return std::string(secure ? "https://" : "http://") + authority() + target; }

std::optional<Url> parse_url(std::string_view text) {
  if (has_control(text)) return std::nullopt;
  text = without_fragment(text);
  const auto scheme = scheme_of(text);
  if (!scheme) return std::nullopt;
  const bool secure = iequals(*scheme, "https");
  if (!secure && !iequals(*scheme, "http")) return std::nullopt;
  const std::string_view rest = text.substr(scheme->size() + 1);
  if (!rest.starts_with("//")) return std::nullopt;
  return parse_authority(secure, rest.substr(2), true);
}

std::string escape_target(std::string_view target) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(target.size());
  for (char ch : target) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes up to 0x20, from 0x7F up and the listed characters are encoded, so a space becomes
    // "%20" and byte 0xC3 becomes "%C3". A "%" is left alone, so escapes already present are not
    // encoded twice.
    if (c <= 0x20 || c >= 0x7F || std::string_view("\"<>\\^`{|}").find(ch) != std::string_view::npos) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string remove_dot_segments(std::string_view in) {
  std::string out;
  while (!in.empty()) {
    if (in.starts_with("../")) {
      in.remove_prefix(3);
    } else if (in.starts_with("./")) {
      in.remove_prefix(2);
    } else if (in.starts_with("/./")) {
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../") || in == "/..") {
      in = in.size() == 3 ? std::string_view("/") : in.substr(3);
      // "/../" drops the last segment of out with its slash, so out "/a/b" becomes "/a".
      const std::size_t slash = out.rfind('/');
      out.resize(slash == std::string::npos ? 0 : slash);
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      // Any other input moves its first segment, with its leading slash, to out. For example,
      // "/a/b/../c" gives "/a", then "/a/b", then "/a" with "/c" left, and finally "/a/c".
      const std::size_t next = std::min(in.find('/', 1), in.size());
      out.append(in.substr(0, next));
      in.remove_prefix(next);
    }
  }
  return out;
}

std::optional<Url> resolve(const Url& base, std::string_view ref) {
  if (has_control(ref)) return std::nullopt;
  ref = without_fragment(ref);
  // A reference with its own scheme ignores the base completely.
  if (const auto scheme = scheme_of(ref)) {
    const bool secure = iequals(*scheme, "https");
    if ((!secure && !iequals(*scheme, "http")) || !ref.substr(scheme->size() + 1).starts_with("//")) return std::nullopt;
    // Skips the scheme, its ":" and the "//".
    const std::optional<Url> url = parse_authority(secure, ref.substr(scheme->size() + 3), false);
    if (!url) return std::nullopt;
    Url out = *url;
    const std::size_t query = std::min(out.target.find('?'), out.target.size());
    // Dot segments are removed from the path only; the query stays as written.
    out.target = remove_dot_segments(std::string_view(out.target).substr(0, query)) + out.target.substr(query);
    if (out.target.empty() || out.target[0] != '/') out.target.insert(0, "/");
    return out;
  }
  Url out = base;
  // A network-path reference keeps the base's scheme but takes its own host, port and target.
  if (ref.starts_with("//")) {
    auto url = parse_authority(base.secure, ref.substr(2), false);
    if (!url) return std::nullopt;
    out = *url;
    const std::size_t query = std::min(out.target.find('?'), out.target.size());
    out.target = remove_dot_segments(std::string_view(out.target).substr(0, query)) + out.target.substr(query);
    if (out.target.empty()) out.target = "/";
    return out;
  }
  const std::string_view base_target(base.target);
  // The base's query is never part of the path that gets merged.
  const std::string_view base_path = base_target.substr(0, std::min(base_target.find('?'), base_target.size()));
  const std::size_t query = std::min(ref.find('?'), ref.size());
  const std::string_view path = ref.substr(0, query), rest = ref.substr(query);
  std::string merged;
  if (path.empty()) {
    merged = std::string(base_path);
    // A query-only reference such as "?x" keeps the base path and replaces its query.
    if (rest.empty()) return out;  // an empty reference is the base itself
  } else if (path.starts_with('/')) {
    merged = remove_dot_segments(path);
  } else {
    // A relative path goes after the base path up to and including its last "/". For example, base
    // "/a/b?q" with "c/../d" gives "/a/c/../d", which becomes "/a/d".
    const std::size_t slash = base_path.rfind('/');
    merged = remove_dot_segments(std::string(base_path.substr(0, slash == std::string_view::npos ? 0 : slash + 1)) +
                                 std::string(path));
  }
  if (merged.empty() || merged[0] != '/') merged.insert(0, "/");
  out.target = merged + std::string(rest);
  return out;
}

// Hosts are compared as written, with ASCII case folded and no other normalizing.
bool same_origin(const Url& a, const Url& b) { return a.secure == b.secure && a.port == b.port && iequals(a.host, b.host); }

}  // namespace feedback::net
