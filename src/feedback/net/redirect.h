#pragma once
// Whether a response sends the request on, where to, and what goes with it.
#include <optional>
#include <string>
#include <string_view>

#include "feedback/net/url.h"

namespace feedback::net {

// Redirects followed in one exchange; the one past them fails it.
inline constexpr int kMostRedirects = 10;

struct Redirect {
  enum class Outcome {
    Final,    // not a redirect to follow: this response ends the exchange
    Follow,   // go on to `to`
    Refused,  // a redirect that may not be followed: the exchange fails as one with no response
  };
  Outcome outcome = Outcome::Final;
  Url to;
  bool becomes_get = false;  // the request goes on as a GET without its body
  std::string why;           // for Refused
};

// For a response with `status` and its first Location field (raw bytes, nothing when absent) to a
// request `verb` for `from`, after `followed` redirects. 300, 301, 302, 303, 307 and 308 with a
// Location are followed; the target is resolved per RFC 3986 with the bytes kept as sent. Refused:
// a Location holding a CR or LF or no http/https URL, https to http, or past kMostRedirects. A POST
// answered with 301, 302 or 303, and any verb but HEAD answered with 303, goes on as a GET.
Redirect decide_redirect(const Url& from, std::string_view verb, int status,
                         std::optional<std::string_view> location, int followed);

}  // namespace feedback::net
