// http_request step by step, over a transport that records every call and fails the one asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "common/gbk.h"
#include "feedback/net/http_request.h"

using namespace feedback;
using namespace std::string_literals;

namespace {

std::string G(const char* utf8) { return gbk::from_utf8(utf8); }
// Turns the transport's UTF-16 bytes into UTF-8 so log entries and header blocks read as plain
// strings.
std::string U(const WideBytes& wide) { return gbk::utf16_to_utf8(wide); }

// Each operation logs an entry and, through step(), fails when that entry starts with `fail`.
// Handles are fixed (11, 22, 33) and each method checks it got the handle of the right level, so a
// handle passed to the wrong call fails that step.
class FakeTransport : public HttpTransport {
 public:
  std::string fail;  // the operation that fails
  // Picks which of the two set_credentials calls fails when fail is "credentials".
  AuthTarget fail_target = AuthTarget::Server;
  std::vector<std::string> log;
  // What crack_url hands back whatever URL it is given.
  UrlComponents parts;
  // Body pieces served in order; together they make "hello".
  std::vector<std::string> chunks = {"he", "llo"};
  std::string raw_headers = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n";
  std::string header_block;  // what add_headers got, UTF-8
  std::size_t header_limit = 0;  // what limit_headers got; the block is handed out regardless
  // Every handle passed to close, in call order, including zeros for handles that were never
  // opened.
  std::vector<Handle> closed;

  FakeTransport() {
    parts.host = gbk::utf8_to_utf16("example.test");
    parts.port = 8080;
    parts.path = gbk::utf8_to_utf16("/p");
    parts.extra_info = gbk::utf8_to_utf16("?q=1");
  }

  bool check_platform() override { return step("check"); }
  bool crack_url(const WideBytes& url, UrlComponents& out) override {
    if (!step("crack " + U(url))) return false;
    out = parts;
    return true;
  }
  // The access mode is logged as a number: 1 without a proxy and 3 with one, as
  // WhatTheClientIsAskedFor expects.
  Handle open_session(ProxyAccess access, const WideBytes& proxy) override {
    return step("session " + std::to_string(static_cast<int>(access)) + " " + U(proxy)) ? kSession : 0;
  }
  bool set_timeouts(Handle s, int a, int b, int c, int d) override {
    return s == kSession && step("timeouts " + std::to_string(a) + " " + std::to_string(b) + " " +
                                 std::to_string(c) + " " + std::to_string(d));
  }
  Handle connect(Handle s, const WideBytes& host, int port) override {
    return s == kSession && step("connect " + U(host) + " " + std::to_string(port)) ? kConnection : 0;
  }
  Handle open_request(Handle c, const WideBytes& verb, const WideBytes& object, bool secure) override {
    return c == kConnection && step("request " + U(verb) + " " + U(object) + (secure ? " secure" : ""))
               ? kRequest : 0;
  }
  // Logged without step(), so only fail "credentials" together with a matching target makes it
  // fail; the server and proxy calls can fail apart.
  bool set_credentials(Handle r, AuthTarget target, const WideBytes& user, const WideBytes& password) override {
    const bool server = target == AuthTarget::Server;
    log.push_back(std::string(server ? "credentials server " : "credentials proxy ") + U(user) + " " + U(password));
    return r == kRequest && !(fail == "credentials" && target == fail_target);
  }
  bool require_valid_certificates(Handle r) override { return r == kRequest && step("certificates"); }
  bool disable_cookies(Handle r) override { return r == kRequest && step("no cookies"); }
  bool disable_redirects(Handle r) override { return r == kRequest && step("no redirects"); }
  bool add_headers(Handle r, const WideBytes& block) override {
    header_block = U(block);
    return r == kRequest && step("headers");
  }
  // Returns nothing, so it can only record the limit; the raw header block is handed out no matter
  // what the limit is.
  void limit_headers(Handle r, std::size_t chars) override {
    if (r == kRequest) header_limit = chars;
  }
  bool send(Handle r, const std::string& body) override { return r == kRequest && step("send " + body); }
  bool receive_response(Handle r) override { return r == kRequest && step("receive"); }
  // Reports the size of the next piece, and 0 after the last one, which ends reading: available,
  // read, available, read, available.
  bool query_data_available(Handle r, std::size_t& n) override {
    if (r != kRequest || !step("available")) return false;
    n = next_chunk_ < chunks.size() ? chunks[next_chunk_].size() : 0;
    return true;
  }
  // Logged outside step(), so fail "read" does not fail every read, only the second one.
  bool read_data(Handle r, char* buffer, std::size_t size, std::size_t& read) override {
    log.push_back("read");
    // A failing read fails on the second piece, after one piece went through.
    if (r != kRequest || (fail == "read" && next_chunk_ == 1)) return false;
    const std::string& piece = chunks[next_chunk_++];
    // The whole piece is consumed even if the buffer is smaller; the callers here always ask for
    // at least a piece.
    read = std::min(size, piece.size());
    std::copy_n(piece.data(), read, buffer);
    return true;
  }
  // The usual two-call protocol: a null or short buffer gets the size needed (the UTF-16 bytes
  // plus 2 for a terminator) and false; a buffer with room gets the copy, and size becomes the
  // length without the terminator.
  bool query_raw_headers(Handle r, char* buffer, std::size_t& size) override {
    log.push_back(buffer ? "raw headers" : "raw headers size");
    const WideBytes wide = gbk::utf8_to_utf16(raw_headers);
    if (r != kRequest || !buffer || size < wide.size() + 2) {
      size = wide.size() + 2;
      return false;
    }
    // Fail "raw headers" hits only the copying call, after the size query has succeeded.
    if (fail == "raw headers") return false;
    std::copy(wide.begin(), wide.end(), buffer);
    size = wide.size();
    return true;
  }
  // A zero handle is recorded too, which is how the tests see that all three closes run even for
  // handles never opened.
  bool close(Handle h) override {
    closed.push_back(h);
    return h != 0;
  }

  static constexpr Handle kSession = 11, kConnection = 22, kRequest = 33;

 private:
  // Matching is by prefix, so fail "send" fails the entry "send " plus the body, and "crack" fails
  // the crack entry whatever its URL.
  bool step(const std::string& entry) {
    log.push_back(entry);
    return fail.empty() || !entry.starts_with(fail);
  }
  std::size_t next_chunk_ = 0;
};

// pumps counts the calls http_request makes to the pump callback it is given.
struct Outcome {
  std::string result;
  int pumps = 0;
};

Outcome run(HttpRequest& request, FakeTransport& t) {
  Outcome out;
  out.result = http_request(request, t, [&out] { ++out.pumps; });
  return out;
}

// The headers sent when the caller adds none; the block has no trailing CRLF.
const char* const kDefaultBlock =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"
    "Accept: text/html, application/xhtml+xml, */*\r\n"
    "Accept-Encoding: gbk, GB2312\r\n"
    "Accept-Language: zh-cn\r\n"
    "Cache-Control: no-cache";

}  // namespace

TEST(HttpSteps, TheFeedbackCallTakesEveryStepInOrder) {
  FakeTransport t;
  HttpRequest r;
  r.url = "http://example.test:8080/p?q=1";
  const Outcome out = run(r, t);
  EXPECT_EQ(out.result, "hello");
  // With nothing set there are no credential or redirect steps, the session has no proxy ("session
  // 1 "), the timeouts default to 30 seconds each, the body is empty, and the headers are fetched
  // by size then copy.
  const std::vector<std::string> expected = {
      "check", "crack http://example.test:8080/p?q=1", "session 1 ", "timeouts 30000 30000 30000 30000",
      "connect example.test 8080", "request GET /p?q=1", "certificates", "no cookies", "headers", "send ",
      "receive", "available", "read", "available", "read", "available", "raw headers size", "raw headers"};
  EXPECT_EQ(t.log, expected);
  EXPECT_EQ(t.header_block, kDefaultBlock);
  // Handles are closed in reverse order of opening: request, connection, session.
  EXPECT_EQ(t.closed, (std::vector<HttpTransport::Handle>{33, 22, 11}));
  EXPECT_EQ(r.status_text, "200 OK");
  EXPECT_EQ(r.response_headers, t.raw_headers);
  EXPECT_EQ(r.response_bytes, "hello");
  // One per header line (status, Content-Length and the empty one before the end), the charset
  // sniff, the end.
  EXPECT_EQ(out.pumps, 5);
}

TEST(HttpSteps, EachFailingStepHasItsText) {
  struct Case {
    std::string fail;
    AuthTarget target;
    std::string status;
    int pumps;
    std::vector<HttpTransport::Handle> closed;
  } cases[] = {
      {"check", AuthTarget::Server, http_status::platform(), 1, {0, 0, 0}},
      {"crack", AuthTarget::Server, http_status::url(), 1, {0, 0, 0}},
      {"session", AuthTarget::Server, http_status::session(), 1, {0, 0, 0}},
      {"timeouts", AuthTarget::Server, http_status::timeouts(), 1, {0, 0, 11}},
      {"connect", AuthTarget::Server, http_status::connection(), 1, {0, 0, 11}},
      {"request", AuthTarget::Server, http_status::request(), 1, {0, 22, 11}},
      {"credentials", AuthTarget::Server, http_status::credentials(), 0, {33, 22, 11}},
      {"credentials", AuthTarget::Proxy, http_status::credentials(), 0, {33, 22, 11}},
      {"certificates", AuthTarget::Server, http_status::certificates(), 0, {33, 22, 11}},
      {"no cookies", AuthTarget::Server, http_status::cookies(), 0, {33, 22, 11}},
      {"no redirects", AuthTarget::Server, http_status::redirects(), 0, {33, 22, 11}},
      {"headers", AuthTarget::Server, http_status::headers(), 1, {33, 22, 11}},
      {"send", AuthTarget::Server, http_status::send(), 1, {33, 22, 11}},
      {"receive", AuthTarget::Server, http_status::receive(), 1, {33, 22, 11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fail + (c.target == AuthTarget::Proxy ? " (proxy)" : ""));
    FakeTransport t;
    t.fail = c.fail;
    t.fail_target = c.target;
    HttpRequest r;
    r.url = "http://example.test:8080/p?q=1";
    r.user_name = "u";
    r.password = "p";
    r.proxy = "proxy.test:3128";
    r.proxy_user = "pu";
    r.proxy_password = "pp";
    // Credentials, proxy and no_redirect are all set so that every listed step is actually
    // reached.
    r.no_redirect = true;
    r.response_headers = "untouched";
    r.location = "untouched";
    r.response_cookies = "untouched";
    r.response_bytes = "untouched";
    const Outcome out = run(r, t);
    EXPECT_EQ(out.result, "");
    EXPECT_EQ(r.status_text, c.status);
    // Also compared as UTF-8 so that a failure prints readable text instead of GBK bytes.
    EXPECT_EQ(gbk::to_utf8(r.status_text), gbk::to_utf8(c.status));
    EXPECT_EQ(out.pumps, c.pumps);
    EXPECT_EQ(t.closed, c.closed);
    // Nothing after the failing step ran.
    EXPECT_TRUE(t.log.back().starts_with(c.fail)) << t.log.back();
    // A failed step leaves every output field as the caller had it.
    EXPECT_EQ(r.response_headers, "untouched");
    EXPECT_EQ(r.location, "untouched");
    EXPECT_EQ(r.response_cookies, "untouched");
    EXPECT_EQ(r.response_bytes, "untouched");
  }
}

TEST(HttpSteps, ErrorTextsAreExact) {
  const std::pair<std::string, const char*> texts[] = {
      {http_status::platform(), "700 当前系统不支持WinHttp服务!"},
      {http_status::url(), "701 解析URL地址失败!"},
      {http_status::session(), "702 创建WinHttp会话失败!"},
      {http_status::connection(), "703 创建WinHttp连接失败!"},
      {http_status::request(), "704 创建WinHttp请求失败!"},
      {http_status::timeouts(), "705 设置超时时间失败!"},
      {http_status::credentials(), "707 设置代理凭证失败!"},
      {http_status::certificates(), "忽略错误/证书错误  失败！"},
      {http_status::cookies(), "708 禁止自动设置Cookies失败!"},
      {http_status::redirects(), "709 重定向设置失败!"},
      {http_status::headers(), "710 设置协议头失败!"},
      {http_status::send(), "711 发送请求失败!"},
      {http_status::receive(), "712 服务器未响应!"},
      {http_status::read(), "713 读取数据失败!"},
  };
  // The status texts are held in GBK; each is compared with its UTF-8 spelling converted.
  for (const auto& [gbk_text, utf8] : texts) EXPECT_EQ(gbk_text, G(utf8));
}

TEST(HttpSteps, AFailedReadKeepsWhatWasRead) {
  FakeTransport t;
  t.fail = "read";
  HttpRequest r;
  r.url = "http://example.test/";
  // The first piece "he" went through before the second read failed; the header query still
  // succeeds, so the result keeps "he".
  EXPECT_EQ(run(r, t).result, "he");
  EXPECT_EQ(r.response_bytes, "he");
  EXPECT_EQ(r.status_text, "200 OK");  // the status line replaces the read failure

  // When the headers cannot be had either, the read failure is what is left.
  struct NoHeaders : FakeTransport {
    // Makes the size query so it is logged and counted, then reports failure without copying
    // anything.
    bool query_raw_headers(Handle h, char*, std::size_t& size) override {
      FakeTransport::query_raw_headers(h, nullptr, size);
      return false;
    }
  } t3;
  t3.fail = "read";
  HttpRequest r2;
  r2.url = "http://example.test/";
  r2.response_bytes = "untouched";
  const Outcome out = run(r2, t3);
  EXPECT_EQ(out.result, "");
  // Without headers the read failure stays the status, and the partial body is not stored.
  EXPECT_EQ(r2.status_text, http_status::read());
  EXPECT_EQ(r2.response_bytes, "untouched");
  EXPECT_EQ(out.pumps, 1);
}

// Reading stops at the body limit as after a failed read; a body that ends at the limit is whole.
TEST(HttpSteps, ReadingStopsAtTheBodyLimit) {
  struct Case {
    std::size_t limit;
    std::string body;
    bool read_failed;
  } cases[] = {{3, "hel", true}, {5, "hello", false}, {0, "", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    // With headers unavailable, status_text shows whether reading was counted as failed; the
    // second transport, with headers, shows the body that was kept.
    struct NoHeaders : FakeTransport {
      bool query_raw_headers(Handle, char*, std::size_t&) override { return false; }
    } t;
    HttpRequest r;
    r.url = "http://example.test/";
    r.max_body_bytes = c.limit;
    run(r, t);
    EXPECT_EQ(r.status_text, c.read_failed ? http_status::read() : "");

    FakeTransport whole;
    HttpRequest r2;
    r2.url = "http://example.test/";
    r2.max_body_bytes = c.limit;
    EXPECT_EQ(run(r2, whole).result, c.body);
    EXPECT_EQ(r2.response_bytes, c.body);
    // The status line from the headers replaces any read failure, so "200 OK" holds in every case.
    EXPECT_EQ(r2.status_text, "200 OK");
  }
}

// The header block is measured before room is made for it: past the limit the exchange ends as
// one whose server did not answer, whether or not the client kept the limit itself.
TEST(HttpSteps, HeaderBlockPastTheLimitIsAResponseThatNeverCame) {
  // A claimed size just under the size_t maximum, far past any limit, with nothing to copy.
  struct ClaimsAHugeBlock : FakeTransport {
    bool query_raw_headers(Handle, char*, std::size_t& size) override {
      log.push_back("raw headers size");
      size = std::numeric_limits<std::size_t>::max() - 1;
      return false;
    }
  };
  // "HTTP/1.1 200 OK", "Content-Length: 5" and the blank line, CRLF after each: 38 characters.
  struct Case {
    const char* name;
    bool huge;
    std::size_t limit;
    bool refused;
  } cases[] = {
      {"block at the limit", false, 38, false},
      {"block one past the limit", false, 37, true},
      {"no room for the block claimed", true, kDefaultHeaderLimit, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClaimsAHugeBlock huge;
    FakeTransport plain;
    FakeTransport& t = c.huge ? huge : plain;
    HttpRequest r;
    r.url = "http://example.test/";
    r.max_header_bytes = c.limit;
    r.response_headers = r.response_bytes = "untouched";
    const Outcome out = run(r, t);
    // max_header_bytes is passed to the client as it is, whether or not the block is then refused.
    EXPECT_EQ(t.header_limit, c.limit);
    // A refused block is never copied: the second, copying query is not made.
    const bool copied = std::find(t.log.begin(), t.log.end(), "raw headers") != t.log.end();
    if (c.refused) {
      EXPECT_EQ(out.result, "");
      EXPECT_EQ(r.status_text, http_status::receive());
      EXPECT_EQ(r.response_headers, "untouched");
      EXPECT_EQ(r.response_bytes, "untouched");
      EXPECT_FALSE(copied);
      EXPECT_EQ(out.pumps, 1);
    } else {
      EXPECT_EQ(out.result, "hello");
      EXPECT_EQ(r.status_text, "200 OK");
      EXPECT_EQ(r.response_headers, t.raw_headers);
    }
    // Refused or not, all three handles are closed in order.
    EXPECT_EQ(t.closed, (std::vector<HttpTransport::Handle>{33, 22, 11}));
  }
}

TEST(HttpSteps, FailedHeaderQueryDropsTheBody) {
  FakeTransport t;
  t.fail = "raw headers";
  HttpRequest r;
  r.url = "http://example.test/";
  r.status_text = "caller's";
  r.response_headers = r.location = r.response_cookies = r.response_bytes = "untouched";
  const Outcome out = run(r, t);
  EXPECT_EQ(out.result, "");
  EXPECT_EQ(out.pumps, 1);
  // A failed copy leaves even status_text as the caller set it, and the body already read is
  // dropped from result and response_bytes alike.
  EXPECT_EQ(r.status_text, "caller's");
  EXPECT_EQ(r.response_headers, "untouched");
  EXPECT_EQ(r.response_bytes, "untouched");
  EXPECT_EQ(r.location, "untouched");
  EXPECT_EQ(r.response_cookies, "untouched");
  EXPECT_EQ(t.closed, (std::vector<HttpTransport::Handle>{33, 22, 11}));
}

TEST(HttpSteps, RequestHeaderBlock) {
  const std::string d = kDefaultBlock;
  struct Case {
    const char* name;
    std::string extra, cookies;
    int method;
    std::optional<bool> complete, normalize;
    std::string block;  // what the client is given; empty: not asked at all
  } cases[] = {
      {"cookies", "", "a=1", 0, {}, {}, d + "\r\nCookie: a=1\r\n"},
      {"a whole cookie line", "", "Cookie: a=1", 0, {}, {}, d + "\r\nCookie: a=1\r\n"},
      {"a cookie header wins", "cookie: z=9", "a=1", 0, {}, {}, "Cookie: z=9\r\n" + d},
      {"post adds a content type", "", "", 1, {}, {},
       "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"
       "Accept: text/html, application/xhtml+xml, */*\r\nAccept-Encoding: gbk, GB2312\r\n"
       "Accept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded\r\nCache-Control: no-cache"},
      {"own content type", "content-type: text/plain", "", 1, {}, {},
       "Content-Type: text/plain\r\n" + d},
      {"own user agent", "user-agent: x", "", 0, {}, {},
       "User-Agent: x\r\nAccept: text/html, application/xhtml+xml, */*\r\nAccept-Encoding: gbk, GB2312\r\n"
       "Accept-Language: zh-cn\r\nCache-Control: no-cache"},
      {"not completed, not normalised", "x-a: 1", "", 0, false, false, "x-a: 1\r\n"},
      {"not completed", "x-a: 1\r\nno colon", "", 0, false, {}, "X-A: 1"},
      {"nothing at all", "", "", 0, false, false, ""},
      {"keep-alive goes", "Connection: keep-alive\r\nX: 1", "", 0, false, {}, "X: 1"},
      {"keep-alive as the last line stays", "X: 1\r\nConnection: keep-alive", "", 0, false, {},
       "X: 1\r\nConnection: keep-alive"},
      {"keep-alive in lower case stays", "connection: keep-alive", "", 0, false, false, "connection: keep-alive\r\n"},
      {"another connection value stays", "Connection: close\r\nX: 1", "", 0, false, {}, "Connection: close\r\nX: 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTransport t;
    HttpRequest r;
    r.url = "http://example.test/";
    r.extra_headers = c.extra;
    r.cookies = c.cookies;
    r.method = c.method;
    r.complete_headers = c.complete;
    r.normalize_names = c.normalize;
    run(r, t);
    EXPECT_EQ(t.header_block, c.block);
    const bool asked = std::find(t.log.begin(), t.log.end(), "headers") != t.log.end();
    // An empty block means add_headers is never called, not called with nothing.
    EXPECT_EQ(asked, !c.block.empty());
    EXPECT_EQ(r.complete_headers, c.complete);  // options are read, never written
  }
}

TEST(HttpSteps, WhatTheClientIsAskedFor) {
  struct Case {
    const char* name;
    // Adjusts the request or the transport before the run; entries must appear in the log and
    // missing ones must not.
    std::function<void(HttpRequest&, FakeTransport&)> set;
    std::vector<std::string> entries;   // in the log
    std::vector<std::string> missing;   // not in the log
  } cases[] = {
      {"GET by default", [](HttpRequest&, FakeTransport&) {}, {"request GET /p?q=1", "no cookies"}, {"no redirects"}},
      {"verbs", [](HttpRequest& r, FakeTransport&) { r.method = 7; }, {"request CONNECT /p?q=1"}, {}},
      {"unknown method", [](HttpRequest& r, FakeTransport&) { r.method = 9; }, {"request GET /p?q=1"}, {}},
      {"negative method", [](HttpRequest& r, FakeTransport&) { r.method = -1; }, {"request GET /p?q=1"}, {}},
      {"no path", [](HttpRequest&, FakeTransport& t) { t.parts.path.clear(); }, {"request GET /"}, {}},
      {"secure", [](HttpRequest&, FakeTransport& t) { t.parts.scheme = UrlScheme::Https; },
       {"request GET /p?q=1 secure"}, {}},
      {"timeout", [](HttpRequest& r, FakeTransport&) { r.timeout_seconds = 5; }, {"timeouts 5000 5000 5000 5000"}, {}},
      {"timeout below 1", [](HttpRequest& r, FakeTransport&) { r.timeout_seconds = -3; },
       {"timeouts 30000 30000 30000 30000"}, {}},
      {"proxy for plain HTTP", [](HttpRequest& r, FakeTransport&) { r.proxy = "p.test:1"; }, {"session 3 http=p.test:1"}, {}},
      {"proxy for HTTPS",
       [](HttpRequest& r, FakeTransport& t) {
         r.proxy = "p.test:1";
         t.parts.scheme = UrlScheme::Https;
       },
       {"session 3 p.test:1"}, {}},
      {"credentials need both parts", [](HttpRequest& r, FakeTransport&) { r.user_name = "u"; r.proxy_password = "x"; },
       {}, {"credentials server u ", "credentials proxy  x"}},
      {"both credentials",
       [](HttpRequest& r, FakeTransport&) {
         r.user_name = "u";
         r.password = "p";
         r.proxy_user = "pu";
         r.proxy_password = "pp";
       },
       {"credentials server u p", "credentials proxy pu pp"}, {}},
      {"no redirect", [](HttpRequest& r, FakeTransport&) { r.no_redirect = true; }, {"no redirects"}, {}},
      {"caller cookies leave cookie handling alone", [](HttpRequest& r, FakeTransport&) { r.cookies = "a=1"; },
       {}, {"no cookies"}},
      {"body text", [](HttpRequest& r, FakeTransport&) { r.post_text = "a=1"; }, {"send a=1"}, {}},
      {"body bytes win", [](HttpRequest& r, FakeTransport&) {
         r.post_text = "a=1";
         r.post_bytes = "b\0c"s;
       }, {"send b\0c"s}, {}},
      {"host through GBK", [](HttpRequest&, FakeTransport& t) { t.parts.host = gbk::utf8_to_utf16("中😀.test"); },
       {"connect 中?.test 8080"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTransport t;
    HttpRequest r;
    r.url = "http://example.test:8080/p?q=1";
    c.set(r, t);
    run(r, t);
    for (const auto& e : c.entries) EXPECT_NE(std::find(t.log.begin(), t.log.end(), e), t.log.end()) << e;
    for (const auto& e : c.missing) EXPECT_EQ(std::find(t.log.begin(), t.log.end(), e), t.log.end()) << e;
  }
}

TEST(HttpSteps, ResponseHeaderWalk) {
  struct Case {
    const char* name;
    std::string headers, cookies_in, response_cookies_in;
    std::optional<bool> merge;
    std::string response_cookies, cookies_out, location, status;
  } cases[] = {
      {"two cookies", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\n\r\n", "", "", {},
       "a=1; b=2", "", "before", "200 OK"},
      {"lower-case name adds nothing", "HTTP/1.1 200 OK\r\nset-cookie: c=3\r\n\r\n", "", "", {}, "", "", "before",
       "200 OK"},
      {"appended to the caller's text", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\n\r\n", "", "x=0", {}, "x=0a=1", "",
       "before", "200 OK"},
      {"merged with the caller's cookies", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\n\r\n",
       "a=0; z=9", "", {}, "a=1; b=2; z=9", "a=1; b=2; z=9", "before", "200 OK"},
      {"not merged", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\n\r\n", "a=0", "", false, "a=1", "a=0", "before", "200 OK"},
      {"location", "HTTP/1.1 302 Found\r\nLocation: /next\r\n\r\n", "", "", {}, "", "", "/next", "302 Found"},
      {"location in any case, last one wins", "HTTP/1.1 301 Moved\r\nLOCATION: /a\r\nlocation: /b\r\n\r\n", "", "", {},
       "", "", "/b", "301 Moved"},
      {"no reason phrase", "HTTP/1.1 204\r\n\r\n", "", "", {}, "", "", "before", "204"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTransport t;
    t.raw_headers = c.headers;
    HttpRequest r;
    r.url = "http://example.test/";
    r.cookies = c.cookies_in;
    r.response_cookies = c.response_cookies_in;
    r.merge_cookies = c.merge;
    r.location = "before";
    run(r, t);
    EXPECT_EQ(r.response_cookies, c.response_cookies);
    EXPECT_EQ(r.cookies, c.cookies_out);
    EXPECT_EQ(r.location, c.location);
    EXPECT_EQ(r.status_text, c.status);
  }
}
