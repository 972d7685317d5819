// Servers that flood the client or keep it waiting: every exchange ends, within the time the
// caller's timeouts add up to, holding no more than the header and body limits.
#include "feedback/net/contract/contract.h"

namespace contract {
namespace {

using feedback::HttpRequest;
using feedback::kDefaultBodyLimit;
using feedback::http_status::receive;
using test_http::cut_short;
using test_http::response;

// A chunked reply of two body bytes followed by `lines` trailer lines of about a kilobyte each.
std::string with_trailers(int lines) {
  std::string out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n";
  for (int i = 0; i < lines; ++i) out += "X-Trailer-" + std::to_string(i) + ": " + std::string(1000, 't') + "\r\n";
  return out + "\r\n";
}

// A reply whose header block holds `lines` header lines of about a kilobyte each.
std::string with_headers(int lines) {
  std::vector<std::string> headers;
  for (int i = 0; i < lines; ++i) headers.push_back("X-Header-" + std::to_string(i) + ": " + std::string(1000, 'h'));
  return response(200, "OK", "ok", headers);
}

std::string short_lines(int lines) {
  std::vector<std::string> headers(static_cast<std::size_t>(lines), "X-S: 1");
  return response(200, "OK", "ok", headers);
}

// The status line, then `filler_bytes` of `pattern` made as they are sent.
Serve flood(std::string head, std::size_t filler_bytes, std::string pattern) {
  return [=](const std::string&, const Hosts&) {
    Reply r{head, true};
    r.filler_bytes = filler_bytes;
    r.filler_pattern = pattern;
    return r;
  };
}

// `head` at once, then `slow` in steps of `step` bytes, one step a second.
Serve dribble(std::string head, std::string slow, std::size_t step) {
  return [=](const std::string&, const Hosts&) {
    Reply r{head, true};
    r.trickle = slow;
    r.trickle_step = step;
    r.bytes_per_second = 1;
    return r;
  };
}

auto timeout(int seconds) {
  return [seconds](HttpRequest& r, const Hosts&) { r.timeout_seconds = seconds; };
}
auto header_limit(std::size_t chars) {
  return [chars](HttpRequest& r, const Hosts&) { r.max_header_bytes = chars; };
}

const std::string kThousand(1000, 'z');
const std::string kTrailerAtTheEnd =
    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\nX-T: 1\r\n\r\n";

// WinHTTP (as Wine has it) takes a lone chunked framing off by itself and drops the trailers behind
// it: they never reach the client's header block, so they cannot pass its limit either.
const std::string kTrailersPastLimitStatus = test_platform::kWindows ? "200 OK" : receive();
const std::string kTrailersPastLimitBody = test_platform::kWindows ? "ok" : "";

// The floods are a few hundred times the default header limit: enough to show where a client
// stops, small enough for a client that reads a whole block before it looks (WinHTTP under Wine).
const Row kFloods[] = {
    {.name = "HugeHeaderBlock",
     .here = flood("HTTP/1.1 200 OK\r\n", std::size_t{16} << 20, "X-Flood: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n"),
     .status = receive(),
     .deadline_seconds = 60},
    {.name = "TwentyThousandShortHeaderLines",
     .here = always(short_lines(20000)),
     .status = receive()},
    // Within a limit raised for them the lines are all taken, each walked once.
    {.name = "TwentyThousandShortHeaderLinesWithinTheLimit",
     .here = always(short_lines(20000)),
     .ask = header_limit(1 << 20),
     .body = "ok",
     .check = [](const Outcome& o) {
       std::size_t lines = 0;
       for (std::size_t at = 0; (at = o.request.response_headers.find("\r\nX-S: 1", at)) != std::string::npos; ++at)
         ++lines;
       EXPECT_EQ(lines, 20000u);
       EXPECT_GE(o.pumps, 20000u) << "messages are let through once per header line";
     },
     .deadline_seconds = 60},
    {.name = "EndlessHeaderLine",
     .here = flood("HTTP/1.1 200 OK\r\nX-Endless: ", std::size_t{16} << 20, "a"),
     .status = receive(),
     .deadline_seconds = 60},
    {.name = "HugeBodyPastTheLimit",
     .here = flood("HTTP/1.1 200 OK\r\n\r\n", std::size_t{256} << 20, "b"),
     .ask = [](HttpRequest& r, const Hosts&) { r.max_body_bytes = 1 << 20; },
     .body = std::string(1 << 20, 'b'),
     .deadline_seconds = 60},
    {.name = "HeaderLinesPastTheLimit", .here = always(with_headers(70)), .status = receive()},
    // "HTTP/1.1 200 OK", "Content-Length: 2" and the blank line, CRLF after each: 38 characters.
    {.name = "HeaderBlockAtTheCallersLimit", .here = always(response(200, "OK", "ok")), .ask = header_limit(38),
     .body = "ok"},
    {.name = "HeaderBlockOnePastTheCallersLimit", .here = always(response(200, "OK", "ok")), .ask = header_limit(37),
     .status = receive()},
    // Everything a reply's head can make the client hold counts against one limit: headers, and
    // the trailers that come after a chunked body.
    {.name = "TrailerLinesPastTheHeaderLimit", .here = always(with_trailers(100), true),
     .status = kTrailersPastLimitStatus, .body = kTrailersPastLimitBody},
    {.name = "TrailerLinesWithinTheHeaderLimit", .here = always(with_trailers(3), true), .body = "ok"},
    // The same with a trailer line behind the body: 47 characters of head and "X-T: 1", CRLF.
    {.name = "TrailerLineAtTheCallersLimit", .here = always(kTrailerAtTheEnd, true), .ask = header_limit(55),
     .body = "ok"},
    {.name = "TrailerLineOnePastTheCallersLimit", .here = always(kTrailerAtTheEnd, true), .ask = header_limit(54),
     .status = kTrailersPastLimitStatus, .body = kTrailersPastLimitBody},
};

// Each row bounds a hang generously (its deadline); none measures speed.
const Row kSlowServers[] = {
    {.name = "OneHeaderLineASecond",
     .here = dribble("HTTP/1.1 200 OK\r\n", [] {
       std::string lines;
       for (int i = 0; i < 60; ++i) lines += "X-Slow: 1\r\n";
       return lines;
     }(), 11),
     .ask = timeout(5),
     .status = receive(),
     .deadline_seconds = 25},
    {.name = "StatusLineAtOneByteASecond",
     .here = dribble("", response(200, "OK", "ok"), 1),
     .ask = timeout(5),
     .status = receive(),
     .deadline_seconds = 25},
    // The response comes after the receive timeout but well within the four timeouts added up.
    {.name = "ResponseLaterThanTheReceiveTimeout",
     .here = [](const std::string&, const Hosts&) {
       Reply r{response(200, "OK", "late")};
       r.delay_ms = 5000;
       return r;
     },
     .ask = timeout(2),
     .status = receive()},
    {.name = "SilentServer",
     .here = [](const std::string&, const Hosts&) {
       Reply r;
       r.silent = true;
       return r;
     },
     .ask = timeout(1),
     .status = receive()},
    {.name = "StalledBody",
     .here = [](const std::string&, const Hosts&) {
       Reply r{cut_short(std::string(100, 'x'), 5)};
       r.hold = true;
       return r;
     },
     .ask = timeout(1),
     .body = std::string(5, 'x')},
    {.name = "BodyTricklingPastTheSumOfTheTimeouts",
     .here = [](const std::string&, const Hosts&) {
       Reply r{cut_short(kThousand, 0)};
       r.trickle = kThousand;
       return r;
     },
     .ask = timeout(1),
     .body = kThousand,
     .body_is = Body::Prefix},
};

INSTANTIATE_CONTRACT(Floods, kFloods);
INSTANTIATE_CONTRACT(SlowServers, kSlowServers);

}  // namespace
}  // namespace contract
