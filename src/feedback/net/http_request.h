#pragma once
// One complete HTTP exchange, synchronous, returning the response body as GBK text.
//
// Every text field is GBK. Out and in-out fields are written back into the caller's record in the
// order the exchange reaches them; a field the exchange does not reach keeps the caller's value.
// Failures are reported only through status_text and an empty result. Once the status line and
// headers have arrived, a body cut short, stalled, past max_body_bytes or past the time bound is no
// failure: the bytes read so far are used and the status comes from the status line. A header
// block past max_header_bytes, trailers included, is: the response counts as one that never came.
// What a reply can make the call hold is bounded by those two limits: the body twice (the bytes
// and the text), the header block a few times over (as received and as GBK text).
//
// Redirects are followed here, the same over every engine: at most ten, never from https to http,
// the target resolved against the URL it came from; the caller's credentials, Authorization and
// Cookie lines go only to the host the caller named. Trailer lines are handed on in
// response_headers but set neither cookies nor the location.
//
// Pending window messages are let through, by calling pump, once per response header line, once
// after the charset sniff and as the exchange ends (also after most failures); nothing else
// re-enters the caller.
#include <functional>
#include <optional>
#include <string>

#include "feedback/net/http_engine.h"
#include "feedback/text/text.h"

namespace feedback {

// The verb sent for each method number; any other number sends GET.
namespace http_method {
inline constexpr int Get = 0, Post = 1, Head = 2, Put = 3, Options = 4, Delete = 5, Trace = 6, Connect = 7;
}

// The body a request takes in by default: past it, reading stops as after a failed read.
inline constexpr std::size_t kDefaultBodyLimit = std::size_t{64} << 20;
// The header block (status line, headers and trailers) a response may bring by default: a longer
// one ends the exchange as a response that never came.
inline constexpr std::size_t kDefaultHeaderLimit = std::size_t{64} << 10;

struct HttpRequest {
  std::string url;                  // "http://..." or "https://..."
  int method = http_method::Get;
  std::string post_text;            // sent when post_bytes is empty
  std::string cookies;              // in-out: "a=1; b=2" or a whole "Cookie: ..." line
  std::string response_cookies;     // in-out: the server's cookies are appended
  std::string extra_headers;        // header lines separated by CRLF
  std::string response_headers;     // out: the final response's raw header block
  bool no_redirect = false;
  std::string user_name, password;  // basic credentials, used when both are given
  std::string proxy;                // "host:port"; empty: no proxy
  std::string proxy_user, proxy_password;
  int timeout_seconds = 0;          // resolve, connect, send and receive each; below 1: 30 s.
                                    // The whole exchange ends after the four added up.
  std::string location;             // out: the Location header, when there is one
  std::string status_text;          // out: "200 OK", or the text of the failed step
  Bytes response_bytes;             // out: the raw body
  std::optional<bool> merge_cookies;     // omitted: true
  std::optional<bool> complete_headers;  // omitted: true
  Bytes post_bytes;
  std::optional<bool> normalize_names;   // omitted: true
  std::size_t max_body_bytes = kDefaultBodyLimit;  // the rest of a longer body is not read
  // The status line, header and trailer lines of a response, CRLF after each, as characters: past
  // it the exchange fails as one whose server did not answer ("712").
  std::size_t max_header_bytes = kDefaultHeaderLimit;
};

std::string http_request(HttpRequest& request, net::HttpEngine& engine, const std::function<void()>& pump = {});
// Over the platform's production engine (feedback/net/platform_engine.h).
std::string http_request(HttpRequest& request, const std::function<void()>& pump = {});

// The status texts of the failing steps, GBK.
namespace http_status {
std::string platform();      // 700
std::string url();           // 701
std::string session();       // 702
std::string connection();    // 703
std::string request();       // 704
std::string timeouts();      // 705
std::string credentials();   // 707
std::string certificates();
std::string cookies();       // 708
std::string redirects();     // 709
std::string headers();       // 710
std::string send();          // 711
std::string receive();       // 712
std::string read();          // 713
}  // namespace http_status

}  // namespace feedback
