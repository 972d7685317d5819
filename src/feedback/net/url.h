#pragma once
// Absolute http and https URLs, the request target as it goes into a request line, and references
// (a Location) resolved against the URL they came from. Everything here is bytes: a URL is taken as
// the caller or the server wrote it, never re-encoded.
#include <optional>
#include <string>
#include <string_view>

namespace feedback::net {

struct Url {
  bool secure = false;  // https
  std::string host;     // as written; an IPv6 literal without its brackets
  int port = 80;
  std::string target;   // path and query as written, "/" when there is no path; never a fragment

  // "host" or "host:port" when the port is not the scheme's own; IPv6 literals in brackets.
  std::string authority() const;
  // "http://authority/target".
  std::string text() const;
};

// An absolute http or https URL (scheme in any case). A user part before "@" is skipped and a
// fragment dropped. Nothing for another scheme, an empty host, a port that is not 1 to 65535 in
// digits, an unclosed bracket, or a control byte (CR, LF, zero, ...) anywhere.
std::optional<Url> parse_url(std::string_view text);

// The request target as it goes into the request line: each byte a request line cannot carry
// (controls, space, non-ASCII, and "\"<>\\^`{|}") percent-encoded as it is; "%" and reserved
// characters stay as written.
std::string escape_target(std::string_view target);

// `path` with its "." and ".." segments taken out (RFC 3986, 5.2.4).
std::string remove_dot_segments(std::string_view path);

// A reference resolved against `base` (RFC 3986, 5.2): absolute, network-path ("//host/p"),
// absolute-path, relative-path and query-only references, dot segments removed, the fragment
// dropped. Nothing when the result is no http or https URL, or the reference holds a control byte.
std::optional<Url> resolve(const Url& base, std::string_view reference);

// Same scheme, host (ASCII case folded) and port.
bool same_origin(const Url& a, const Url& b);

}  // namespace feedback::net
