/*
 * Runs one HTTP exchange through the stepwise HttpTransport: a session (with or without a named
 * proxy), then a connection, a request, the send, the response, the body and the raw header block,
 * all gathered into a Reply. Each step that fails closes whatever handles are open, request first
 * and session last, and returns a Reply that holds only the failure kind. The time left before the
 * exchange's deadline caps each of its four timeouts.
 */
#include "feedback/net/transport_engine.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <vector>

#include "common/gbk.h"

namespace feedback::net {

bool TransportEngine::available(std::string& why) {
  if (transport_.check_platform()) return true;
  why = "the HTTP client cannot be used";
  return false;
}

Reply TransportEngine::exchange(const Exchange& ex) {
  HttpTransport& t = transport_;
  HttpTransport::Handle session = 0, connection = 0, request = 0;
  Reply reply;
  auto fail = [&](Failure failure) {
    t.close(request);
    t.close(connection);
    t.close(session);
    reply.failure = failure;
    return reply;
  };
  if (!t.check_platform()) return fail(Failure::Platform);
  // A plain http exchange names its proxy as "http=" followed by the proxy, while an https one
  // passes the proxy unchanged.
  const std::string proxy = ex.url.secure ? ex.proxy : "http=" + ex.proxy;
  session = ex.proxy.empty() ? t.open_session(ProxyAccess::None, {}) : t.open_session(ProxyAccess::Named, gbk::utf8_to_utf16(proxy));
  if (!session) return fail(Failure::Session);
  // What is left of the exchange's time bounds each wait too.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(ex.deadline - std::chrono::steady_clock::now()).count();
  // Each timeout is the smaller of its own value and the time left, kept within 1 to INT_MAX. For
  // example, a receive_ms of 30000 with 1200 ms left gives 1200, and a deadline already passed
  // (left -50) gives 1, never zero or less.
  const auto bound = [left](int ms) { return static_cast<int>(std::clamp<long long>(std::min<long long>(ms, left), 1, INT_MAX)); };
  if (!t.set_timeouts(session, bound(ex.resolve_ms), bound(ex.connect_ms), bound(ex.send_ms), bound(ex.receive_ms)))
    return fail(Failure::Timeouts);
  connection = t.connect(session, gbk::utf8_to_utf16(ex.url.host), ex.url.port);
  if (!connection) return fail(Failure::Connection);
  request = t.open_request(connection, gbk::utf8_to_utf16(ex.verb), gbk::utf8_to_utf16(ex.url.target), ex.url.secure);
  if (!request) return fail(Failure::Request);
  if (ex.proxy_credentials && !t.set_credentials(request, AuthTarget::Proxy, gbk::utf8_to_utf16(ex.proxy_credentials->user),
                                                 gbk::utf8_to_utf16(ex.proxy_credentials->password)))
    return fail(Failure::Credentials);
  if (!t.require_valid_certificates(request)) return fail(Failure::Certificates);
  if (!t.disable_cookies(request)) return fail(Failure::Cookies);
  if (!t.disable_redirects(request)) return fail(Failure::Redirects);
  if (!ex.headers.empty() && !t.add_headers(request, gbk::utf8_to_utf16(ex.headers))) return fail(Failure::Headers);
  t.limit_body(request, ex.max_body_bytes);
  t.limit_headers(request, ex.max_header_bytes);
  if (!t.send(request, ex.body)) return fail(Failure::Send);
  if (!t.receive_response(request)) return fail(Failure::Receive);
  std::string body;
  const bool whole = t.read_body(request, body, ex.max_body_bytes);
  std::size_t size = 0;
  // With no buffer, the call only reports the size the block needs, in bytes.
  t.query_raw_headers(request, nullptr, size);
  // The block is UTF-16, so size / 2 is its count of characters; one more character than the limit
  // is allowed. With a limit of 8192, size 16386 (8193) passes and 16388 (8194) is refused before
  // anything is copied.
  if (size / 2 > ex.max_header_bytes + 1) return fail(Failure::Receive);
  std::vector<char> raw(size, '\0');
  if (!t.query_raw_headers(request, raw.data(), size)) return fail(Failure::Receive);
  const std::string block = gbk::utf16_to_utf8(std::string_view(raw.data(), raw.size()));
  const std::size_t blank = block.find("\r\n\r\n");
  // The head runs through the CRLF that ends its last line, and what follows the blank line is
  // taken as trailers. For example, "A\r\n\r\nT: 1\r\n" gives the head "A\r\n" and the trailers
  // "T: 1\r\n"; a block with no blank line is all head.
  reply.head = block.substr(0, blank == std::string::npos ? block.size() : blank + 2);
  if (blank != std::string::npos) reply.trailers = block.substr(blank + 4);
  reply.body = std::move(body);
  reply.body_whole = whole;
  // The successful path closes the handles in the same order as fail does.
  t.close(request);
  t.close(connection);
  t.close(session);
  return reply;
}

}  // namespace feedback::net
