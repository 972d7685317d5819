#pragma once
// The platform's HTTP client under http_request, reduced to one call: one request to one server
// in, one reply out. What both clients would otherwise each decide (the URL and its escaping, the
// caller's header lines, redirects, credentials across hosts, transfer framing and codings, the
// header text) is decided once, by the core pieces beside this file; an engine only moves bytes
// and reads them back through a ReplyReader (feedback/net/reply_reader.h).
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "feedback/net/url.h"

namespace feedback::net {

struct Credentials {
  std::string user, password;  // UTF-8
};

// One request to one place: a hop of a redirect chain.
struct Exchange {
  Url url;               // where it goes; url.target is the request target, escaped as sent
  std::string verb;      // a token
  std::string headers;   // the request's header lines (UTF-8), checked, CRLF after each; sent as
                         // they are
  std::string body;      // sent as it is; no body when empty (a POST then says Content-Length: 0)
  std::string proxy;     // "host:port"; empty: none. Proxies of the system or the environment are
                         // never used.
  std::optional<Credentials> proxy_credentials;  // basic scheme, for the proxy only
  int resolve_ms = 30000, connect_ms = 30000, send_ms = 30000, receive_ms = 30000;
  // The whole exchange, every hop, ends here whatever the client's own timeouts do.
  std::chrono::steady_clock::time_point deadline;
  // The final response's head and trailers as handed on (status line, header lines, blank line,
  // trailer lines, CRLF after each) past this many bytes: a response that never came. An interim
  // 1xx head counts alone.
  std::size_t max_header_bytes = 64 << 10;
  // Decoded body bytes taken in; past them reading stops as after a failed read.
  std::size_t max_body_bytes = 64 << 20;
};

// The step of an exchange that failed; each has its status text in http_request.
enum class Failure {
  None,          // a response came
  Platform,      // 700: the client cannot be used at all
  Session,       // 702
  Connection,    // 703
  Request,       // 704
  Timeouts,      // 705
  Credentials,   // 707
  Certificates,  // the certificate policy could not be applied
  Cookies,       // 708: the client's own cookie handling could not be turned off
  Redirects,     // 709: the client's own redirect handling could not be turned off
  Headers,       // 710: the header lines were refused
  Send,          // 711: the request did not go out (name, connection, TLS, proxy tunnel)
  Receive,       // 712: no final response head came (silence, past the deadline or the limit)
};

struct Reply {
  Failure failure = Failure::None;
  // The final response's status line and header lines as received, CRLF after each, without the
  // blank line. Interim 1xx responses are not in it.
  std::string head;
  // The trailer lines that followed a chunked body, CRLF after each.
  std::string trailers;
  // Transfer framing and codings taken off, at most max_body_bytes.
  std::string body;
  // False when the body was cut short, stalled, passed the limit or the deadline, or could not be
  // decoded: what came is kept in `body`.
  bool body_whole = false;
  std::string error;  // what went wrong, for people (tests, logs); never shown to the user
};

class HttpEngine {
 public:
  virtual ~HttpEngine() = default;
  // Whether the client can be used at all (loads it when first asked); `why` says why not.
  virtual bool available(std::string& why) {
    (void)why;
    return true;
  }
  // One exchange. Redirects are never followed by the engine, cookies never stored or sent by
  // it, certificates always verified.
  virtual Reply exchange(const Exchange& exchange) = 0;
};

}  // namespace feedback::net
