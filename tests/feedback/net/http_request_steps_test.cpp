// http_request's own steps, over an engine that records each exchange and answers as scripted.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/gbk.h"
#include "feedback/net/header_lines.h"
#include "feedback/net/http_request.h"

using namespace feedback;
using namespace std::string_literals;

namespace {

// Turns a UTF-8 literal into GBK bytes, so GBK inputs and expected texts can be written readably.
std::string G(const char* utf8) { return gbk::from_utf8(utf8); }

// Builds a reply marked whole; the default body "hello" matches the Content-Length: 5 of the
// engine's fallback head.
net::Reply reply(std::string head, std::string body = "hello", std::string trailers = "") {
  net::Reply r;
  r.head = std::move(head);
  r.body = std::move(body);
  r.trailers = std::move(trailers);
  r.body_whole = true;
  return r;
}

// Stands in for the transport: http_request hands it each Exchange, it records them in `sent`, and
// it answers from `replies` by exact URL text or else with `fallback`. Nothing reaches the
// network, so every hop of a redirect chain can be inspected.
class FakeEngine : public net::HttpEngine {
 public:
  // When false, available reports failure with a reason, which http_request turns into the
  // platform status.
  bool usable = true;
  std::vector<net::Exchange> sent;
  // Answers by the URL asked for; anything else gets the default.
  std::map<std::string, net::Reply> replies;
  // The head has no closing blank line; the first test shows http_request adds "\r\n" when it
  // fills response_headers.
  net::Reply fallback = reply("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n");

  bool available(std::string& why) override {
    if (!usable) why = "not here";
    return usable;
  }
  net::Reply exchange(const net::Exchange& ex) override {
    sent.push_back(ex);
    const auto it = replies.find(ex.url.text());
    return it == replies.end() ? fallback : it->second;
  }
};

// Pairs the returned body with the number of calls to the pump callback.
struct Outcome {
  std::string result;
  int pumps = 0;
};

Outcome run(HttpRequest& request, FakeEngine& engine) {
  Outcome out;
  // The third argument is called during the request; counting the calls pins down how often each
  // path runs it.
  out.result = http_request(request, engine, [&out] { ++out.pumps; });
  return out;
}

// The block sent when the caller gives no headers and completion is on; every line, the last
// included, ends in CRLF.
const char* const kDefaultBlock =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"
    "Accept: text/html, application/xhtml+xml, */*\r\n"
    "Accept-Encoding: gbk, GB2312\r\n"
    "Accept-Language: zh-cn\r\n"
    "Cache-Control: no-cache\r\n";

}  // namespace

TEST(HttpSteps, TheFeedbackCallIsOneExchange) {
  FakeEngine engine;
  HttpRequest r;
  r.url = "http://example.test:8080/p?q=1";
  // `before` and `now` bracket the call, so the deadline is shown to be 120 seconds from the
  // start: four 30-second defaults.
  const auto before = std::chrono::steady_clock::now();
  const Outcome out = run(r, engine);
  EXPECT_EQ(out.result, "hello");
  ASSERT_EQ(engine.sent.size(), 1u);
  const net::Exchange& ex = engine.sent[0];
  EXPECT_EQ(ex.url.text(), "http://example.test:8080/p?q=1");
  EXPECT_EQ(ex.verb, "GET");
  EXPECT_EQ(ex.headers, kDefaultBlock);
  EXPECT_EQ(ex.body, "");
  EXPECT_EQ(ex.proxy, "");
  EXPECT_FALSE(ex.proxy_credentials);
  // With no timeout set, each of resolve, connect, send and receive gets 30000 ms.
  EXPECT_EQ(ex.resolve_ms + ex.connect_ms + ex.send_ms + ex.receive_ms, 4 * 30000);
  EXPECT_GE(ex.deadline, before + std::chrono::seconds(120));
  EXPECT_LE(ex.deadline, std::chrono::steady_clock::now() + std::chrono::seconds(120));
  EXPECT_EQ(ex.max_header_bytes, kDefaultHeaderLimit);
  EXPECT_EQ(ex.max_body_bytes, kDefaultBodyLimit);
  EXPECT_EQ(r.status_text, "200 OK");
  // The head as the engine gave it, with the blank line added.
  EXPECT_EQ(r.response_headers, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n");
  EXPECT_EQ(r.response_bytes, "hello");
  // One per header line (status, Content-Length and the empty one before the end), the charset
  // sniff, the end.
  EXPECT_EQ(out.pumps, 5);
}

TEST(HttpSteps, EachFailingStepHasItsText) {
  struct Case {
    const char* name;
    std::function<void(HttpRequest&, FakeEngine&)> set;
    std::string status;
    int pumps;
  };
  // Makes a setter that marks the fallback reply as failed at step f, so the engine reports that
  // step.
  auto failing = [](net::Failure f) {
    return [f](HttpRequest&, FakeEngine& e) { e.fallback.failure = f; };
  };
  // Credentials, certificates, cookies and redirects failures give no pump call; every other
  // failure gives one.
  const Case cases[] = {
      {"platform", [](HttpRequest&, FakeEngine& e) { e.usable = false; }, http_status::platform(), 1},
      {"url", [](HttpRequest& r, FakeEngine&) { r.url = "ftp://example.test/"; }, http_status::url(), 1},
      {"session", failing(net::Failure::Session), http_status::session(), 1},
      {"timeouts", failing(net::Failure::Timeouts), http_status::timeouts(), 1},
      {"connection", failing(net::Failure::Connection), http_status::connection(), 1},
      {"request", failing(net::Failure::Request), http_status::request(), 1},
      {"credentials", failing(net::Failure::Credentials), http_status::credentials(), 0},
      {"certificates", failing(net::Failure::Certificates), http_status::certificates(), 0},
      {"cookies", failing(net::Failure::Cookies), http_status::cookies(), 0},
      {"redirects", failing(net::Failure::Redirects), http_status::redirects(), 0},
      {"headers refused by the client", failing(net::Failure::Headers), http_status::headers(), 1},
      {"a header line that is none", [](HttpRequest& r, FakeEngine&) { r.extra_headers = "X-A: 1\rX-B: 2"; },
       http_status::headers(), 1},
      {"send", failing(net::Failure::Send), http_status::send(), 1},
      {"receive", failing(net::Failure::Receive), http_status::receive(), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine engine;
    HttpRequest r;
    r.url = "http://example.test:8080/p?q=1";
    // Every output starts as a marker, so any write on a failure path shows; each failure must
    // leave all four alone.
    r.response_headers = r.location = r.response_cookies = r.response_bytes = "untouched";
    c.set(r, engine);
    const Outcome out = run(r, engine);
    EXPECT_EQ(out.result, "");
    EXPECT_EQ(gbk::to_utf8(r.status_text), gbk::to_utf8(c.status));
    EXPECT_EQ(out.pumps, c.pumps);
    EXPECT_EQ(r.response_headers, "untouched");
    EXPECT_EQ(r.location, "untouched");
    EXPECT_EQ(r.response_cookies, "untouched");
    EXPECT_EQ(r.response_bytes, "untouched");
  }
}

// Each status helper returns GBK text, and G converts the UTF-8 literal, so the bytes must match
// exactly: code, wording and punctuation, including the certificates text with no code and its
// full-width exclamation mark.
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
  for (const auto& [gbk_text, utf8] : texts) EXPECT_EQ(gbk_text, G(utf8));
}

// The body stops after two of five bytes and body_whole is false.
TEST(HttpSteps, ABodyNotWholeKeepsWhatCameAndTheStatusLine) {
  FakeEngine engine;
  engine.fallback.body = "he";
  engine.fallback.body_whole = false;
  HttpRequest r;
  r.url = "http://example.test/";
  EXPECT_EQ(run(r, engine).result, "he");
  EXPECT_EQ(r.response_bytes, "he");
  // The two bytes that came are returned and kept.
  EXPECT_EQ(r.status_text, "200 OK");  // the status line replaces the read failure
}

// method 0 is GET and 1 is POST. An unset complete or normalize option takes the default, which
// completes the block with kDefaultBlock and normalises names.
TEST(HttpSteps, RequestHeaderBlock) {
  const std::string d = kDefaultBlock;
  struct Case {
    const char* name;
    std::string extra, cookies;
    int method;
    std::optional<bool> complete, normalize;
    std::string block;  // what the engine is given
  } cases[] = {
      {"cookies", "", "a=1", 0, {}, {}, d + "Cookie: a=1\r\n"},
      {"a whole cookie line", "", "Cookie: a=1", 0, {}, {}, d + "Cookie: a=1\r\n"},
      {"a cookie header wins", "cookie: z=9", "a=1", 0, {}, {}, "Cookie: z=9\r\n" + d},
      {"post adds a content type", "", "", 1, {}, {},
       "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"
       "Accept: text/html, application/xhtml+xml, */*\r\nAccept-Encoding: gbk, GB2312\r\n"
       "Accept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded\r\nCache-Control: no-cache\r\n"},
      {"own content type", "content-type: text/plain", "", 1, {}, {}, "Content-Type: text/plain\r\n" + d},
      {"own user agent", "user-agent: x", "", 0, {}, {},
       "User-Agent: x\r\nAccept: text/html, application/xhtml+xml, */*\r\nAccept-Encoding: gbk, GB2312\r\n"
       "Accept-Language: zh-cn\r\nCache-Control: no-cache\r\n"},
      {"not completed, not normalised", "x-a: 1", "", 0, false, false, "x-a: 1\r\n"},
      {"not completed", "x-a: 1\r\nno colon", "", 0, false, {}, "X-A: 1\r\n"},
      {"nothing at all", "", "", 0, false, false, ""},
      {"keep-alive goes", "Connection: keep-alive\r\nX: 1", "", 0, false, {}, "X: 1\r\n"},
      {"keep-alive as the last line stays", "X: 1\r\nConnection: keep-alive", "", 0, false, {},
       "X: 1\r\nConnection: keep-alive\r\n"},
      {"keep-alive in lower case stays", "connection: keep-alive", "", 0, false, false, "connection: keep-alive\r\n"},
      {"another connection value stays", "Connection: close\r\nX: 1", "", 0, false, {}, "Connection: close\r\nX: 1\r\n"},
      {"GBK text goes out as UTF-8", G("X-Name: 青梧"), "", 0, false, false, "X-Name: 青梧\r\n"},
  };
  // The caller's lines come first. A default line with the same name is left out, except
  // User-Agent, which is replaced in place. A cookie argument adds a Cookie line at the end unless
  // a cookie header was given. Without normalising, names keep their case. Lines with no colon are
  // dropped. "Connection: keep-alive" is removed unless it is the last line or in lower case. GBK
  // text is sent as UTF-8.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine engine;
    HttpRequest r;
    r.url = "http://example.test/";
    r.extra_headers = c.extra;
    r.cookies = c.cookies;
    r.method = c.method;
    r.complete_headers = c.complete;
    r.normalize_names = c.normalize;
    run(r, engine);
    ASSERT_EQ(engine.sent.size(), 1u);
    EXPECT_EQ(engine.sent[0].headers, c.block);
    // The optional settings on the request are only read.
    EXPECT_EQ(r.complete_headers, c.complete);  // options are read, never written
  }
}

// Each case changes one setting from the same base request and checks the single Exchange it
// produces.
TEST(HttpSteps, WhatTheEngineIsAskedFor) {
  struct Case {
    const char* name;
    std::function<void(HttpRequest&)> set;
    std::function<void(const net::Exchange&)> check;
  } cases[] = {
      {"verbs", [](HttpRequest& r) { r.method = 7; }, [](const net::Exchange& e) { EXPECT_EQ(e.verb, "CONNECT"); }},
      {"unknown method", [](HttpRequest& r) { r.method = 9; }, [](const net::Exchange& e) { EXPECT_EQ(e.verb, "GET"); }},
      {"negative method", [](HttpRequest& r) { r.method = -1; }, [](const net::Exchange& e) { EXPECT_EQ(e.verb, "GET"); }},
      {"no path", [](HttpRequest& r) { r.url = "http://example.test"; },
       [](const net::Exchange& e) { EXPECT_EQ(e.url.target, "/"); }},
      {"no path, a query", [](HttpRequest& r) { r.url = "http://example.test?q=1"; },
       [](const net::Exchange& e) { EXPECT_EQ(e.url.target, "/"); }},
      {"no fragment", [](HttpRequest& r) { r.url = "http://example.test/p?q#f"; },
       [](const net::Exchange& e) { EXPECT_EQ(e.url.target, "/p?q"); }},
      {"escaped target, GBK as UTF-8", [](HttpRequest& r) { r.url = G("http://example.test/a b/青?x=%41"); },
       [](const net::Exchange& e) { EXPECT_EQ(e.url.target, "/a%20b/%E9%9D%92?x=%41"); }},
      {"secure", [](HttpRequest& r) { r.url = "HTTPS://Example.test/"; },
       [](const net::Exchange& e) {
         EXPECT_TRUE(e.url.secure);
         // The URL gives no port, so the https default applies; the scheme is matched without
         // regard to case.
         EXPECT_EQ(e.url.port, 443);
       }},
      {"timeout", [](HttpRequest& r) { r.timeout_seconds = 5; },
       [](const net::Exchange& e) { EXPECT_EQ(e.receive_ms, 5000); }},
      {"timeout below 1", [](HttpRequest& r) { r.timeout_seconds = -3; },
       [](const net::Exchange& e) { EXPECT_EQ(e.connect_ms, 30000); }},
      {"proxy", [](HttpRequest& r) { r.proxy = "p.test:1"; }, [](const net::Exchange& e) { EXPECT_EQ(e.proxy, "p.test:1"); }},
      {"credentials need both parts",
       [](HttpRequest& r) {
         // A user name with no password adds no Authorization line, and a proxy password with no
         // proxy user gives no proxy credentials.
         r.user_name = "u";
         r.proxy = "p.test:1";
         r.proxy_password = "x";
       },
       [](const net::Exchange& e) {
         EXPECT_EQ(e.headers.find("Authorization"), std::string::npos);
         EXPECT_FALSE(e.proxy_credentials);
       }},
      {"both credentials",
       [](HttpRequest& r) {
         r.user_name = "u";
         r.password = "p";
         r.proxy = "p.test:1";
         r.proxy_user = "pu";
         r.proxy_password = "pp";
       },
       [](const net::Exchange& e) {
         // The Basic credential built from "u" and "p" is added to the header block.
         EXPECT_NE(e.headers.find("Authorization: Basic dTpw\r\n"), std::string::npos);
         ASSERT_TRUE(e.proxy_credentials);
         EXPECT_EQ(e.proxy_credentials->user, "pu");
         EXPECT_EQ(e.proxy_credentials->password, "pp");
       }},
      {"the caller's Authorization line wins",
       [](HttpRequest& r) {
         r.user_name = "u";
         r.password = "p";
         // A caller's own Authorization line suppresses the generated one.
         r.extra_headers = "Authorization: Bearer t";
       },
       [](const net::Exchange& e) { EXPECT_EQ(e.headers.find("Basic"), std::string::npos); }},
      {"body text", [](HttpRequest& r) { r.post_text = "a=1"; }, [](const net::Exchange& e) { EXPECT_EQ(e.body, "a=1"); }},
      {"body bytes win",
       [](HttpRequest& r) {
         r.post_text = "a=1";
         // post_bytes, which may hold zero bytes, takes precedence over post_text.
         r.post_bytes = "b\0c"s;
       },
       [](const net::Exchange& e) { EXPECT_EQ(e.body, "b\0c"s); }},
      {"limits", [](HttpRequest& r) { r.max_body_bytes = 7; r.max_header_bytes = 9; },
       [](const net::Exchange& e) {
         EXPECT_EQ(e.max_body_bytes, 7u);
         EXPECT_EQ(e.max_header_bytes, 9u);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine engine;
    HttpRequest r;
    r.url = "http://example.test:8080/p?q=1";
    c.set(r);
    run(r, engine);
    ASSERT_EQ(engine.sent.size(), 1u);
    c.check(engine.sent[0]);
  }
}

// Only "Set-Cookie" in exact case is read. Each value is cut at its first ';' and the values are
// joined with "; ". The result is appended to the caller's response_cookies with no separator, as
// "x=0a=1" shows. Unless merging is turned off, the cookies are also merged into the caller's:
// same names take the new value and the others stay. Location matches in any case and the last one
// wins. Trailers are searched for neither.
TEST(HttpSteps, ResponseHeaderWalk) {
  struct Case {
    const char* name;
    std::string head, trailers, cookies_in, response_cookies_in;
    std::optional<bool> merge;
    std::string response_cookies, cookies_out, location, status;
  } cases[] = {
      {"two cookies", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\n", "", "", "", {}, "a=1; b=2", "",
       "before", "200 OK"},
      {"lower-case name adds nothing", "HTTP/1.1 200 OK\r\nset-cookie: c=3\r\n", "", "", "", {}, "", "", "before", "200 OK"},
      {"appended to the caller's text", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\n", "", "", "x=0", {}, "x=0a=1", "", "before",
       "200 OK"},
      {"merged with the caller's cookies", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\n", "", "a=0; z=9", "",
       {}, "a=1; b=2; z=9", "a=1; b=2; z=9", "before", "200 OK"},
      {"not merged", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\n", "", "a=0", "", false, "a=1", "a=0", "before", "200 OK"},
      {"location", "HTTP/1.1 302 Found\r\nLocation: /next\r\n", "", "", "", {}, "", "", "/next", "302 Found"},
      {"location in any case, last one wins", "HTTP/1.1 301 Moved\r\nLOCATION: /a\r\nlocation: /b\r\n", "", "", "", {}, "",
       "", "/b", "301 Moved"},
      {"no reason phrase", "HTTP/1.1 204\r\n", "", "", "", {}, "", "", "before", "204"},
      {"trailers name no cookie and no target", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n",
       "Set-Cookie: t=1\r\nLocation: /t\r\n", "", "", {}, "", "", "before", "200 OK"},
      {"a GBK byte before the line end keeps the next line", "HTTP/1.1 302 Found\r\nX-A: \xC7\r\nLocation: /n\r\n", "", "",
       "", {}, "", "", "/n", "302 Found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine engine;
    engine.fallback = reply(c.head, "", c.trailers);
    HttpRequest r;
    r.url = "http://example.test/";
    // Keeps the 3xx reply as the final one, so its Location is read rather than followed.
    r.no_redirect = true;
    r.cookies = c.cookies_in;
    r.response_cookies = c.response_cookies_in;
    r.merge_cookies = c.merge;
    r.location = "before";
    run(r, engine);
    EXPECT_EQ(r.response_cookies, c.response_cookies);
    EXPECT_EQ(r.cookies, c.cookies_out);
    EXPECT_EQ(r.location, c.location);
    EXPECT_EQ(r.status_text, c.status);
    // The head as header_text converts it, the blank line, then the trailers as they came.
    EXPECT_EQ(r.response_headers, net::header_text(c.head) + "\r\n" + c.trailers);
  }
}

// Redirects are followed by the routine itself, the same over every engine.
TEST(HttpSteps, Redirects) {
  // A redirect reply with the given code and target, and "moved" as its body.
  auto moved = [](int status, const std::string& to) {
    return reply("HTTP/1.1 " + std::to_string(status) + " Moved\r\nLocation: " + to + "\r\n", "moved");
  };
  struct Case {
    const char* name;
    std::string url;
    int method;
    std::map<std::string, net::Reply> replies;
    std::vector<std::string> asked;  // URLs, with the verb when it is not GET
    std::string status;
  };
  std::map<std::string, net::Reply> chain;
  // /0 leads to /1 and so on up to /9 leading to /10, which is not in the map and so gets the
  // fallback 200.
  for (int i = 0; i < 10; ++i) chain["http://a.test/" + std::to_string(i)] = moved(302, "/" + std::to_string(i + 1));
  std::vector<std::string> ten;
  // The eleven URLs, /0 to /10, that ten followed redirects produce.
  for (int i = 0; i <= 10; ++i) ten.push_back("http://a.test/" + std::to_string(i));
  // /10 redirects once more; that eleventh redirect is refused after the same eleven requests.
  std::map<std::string, net::Reply> eleven = chain;
  eleven["http://a.test/10"] = moved(302, "/11");

  // Dot segments are resolved and cannot climb above the root, raw bytes are percent-escaped, and
  // a CR in the target stops the chain. https to http and other schemes stop it; http to https
  // goes on. 302 and 303 turn POST or PUT into GET, 307 keeps the verb, and 304 or a missing
  // target ends the chain with that status.
  const Case cases[] = {
      {"dot segments go", "http://a.test/x/y/z", 0, {{"http://a.test/x/y/z", moved(302, "../../../echo/x")}},
       {"http://a.test/x/y/z", "http://a.test/echo/x"}, "200 OK"},
      {"a relative target keeps its folder", "http://a.test/d/p", 0, {{"http://a.test/d/p", moved(301, "q?r")}},
       {"http://a.test/d/p", "http://a.test/d/q?r"}, "200 OK"},
      {"raw bytes kept as sent", "http://a.test/", 0, {{"http://a.test/", moved(302, "/\xC7\xE0")}},
       {"http://a.test/", "http://a.test/%C7%E0"}, "200 OK"},
      {"ten are followed", "http://a.test/0", 0, chain, ten, "200 OK"},
      {"the eleventh is not", "http://a.test/0", 0, eleven, ten, http_status::receive()},
      {"a line break in the target", "http://a.test/", 0,
       {{"http://a.test/", moved(302, "/ok\rSet-Cookie: x=1")}}, {"http://a.test/"}, http_status::receive()},
      {"https to http", "https://a.test/", 0, {{"https://a.test/", moved(302, "http://a.test/")}}, {"https://a.test/"},
       http_status::receive()},
      {"another scheme", "http://a.test/", 0, {{"http://a.test/", moved(302, "ftp://a.test/")}}, {"http://a.test/"},
       http_status::receive()},
      {"http to https", "http://a.test/", 0, {{"http://a.test/", moved(302, "https://b.test/")}},
       {"http://a.test/", "https://b.test/"}, "200 OK"},
      {"POST after 303 becomes GET", "http://a.test/", 1, {{"http://a.test/", moved(303, "/n")}},
       {"POST http://a.test/", "http://a.test/n"}, "200 OK"},
      {"POST after 302 becomes GET", "http://a.test/", 1, {{"http://a.test/", moved(302, "/n")}},
       {"POST http://a.test/", "http://a.test/n"}, "200 OK"},
      {"POST after 307 stays", "http://a.test/", 1, {{"http://a.test/", moved(307, "/n")}},
       {"POST http://a.test/", "POST http://a.test/n"}, "200 OK"},
      {"PUT after 303 becomes GET", "http://a.test/", 3, {{"http://a.test/", moved(303, "/n")}},
       {"PUT http://a.test/", "http://a.test/n"}, "200 OK"},
      {"304 is no redirect", "http://a.test/", 0, {{"http://a.test/", moved(304, "/n")}}, {"http://a.test/"}, "304 Moved"},
      {"no target, no redirect", "http://a.test/", 0, {{"http://a.test/", reply("HTTP/1.1 302 Found\r\n")}},
       {"http://a.test/"}, "302 Found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine engine;
    engine.replies = c.replies;
    HttpRequest r;
    r.url = c.url;
    r.method = c.method;
    // Requests that are not GET carry a body, so the check below shows that the body goes when a
    // hop becomes GET.
    r.post_text = c.method == 0 ? "" : "body";
    run(r, engine);
    std::vector<std::string> asked;
    for (const auto& ex : engine.sent) {
      asked.push_back((ex.verb == "GET" ? "" : ex.verb + " ") + ex.url.text());
      EXPECT_EQ(ex.body, ex.verb == "GET" ? "" : "body");
      // Every hop shares the deadline set before the first one.
      EXPECT_EQ(ex.deadline, engine.sent[0].deadline);  // one time bound for every hop
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(gbk::to_utf8(r.status_text), gbk::to_utf8(c.status));
  }
}

// The hops go a.test, a.test/same, b.test, then A.test.
TEST(HttpSteps, CredentialsAndCookiesStayWithTheFirstHost) {
  FakeEngine engine;
  engine.replies["http://a.test/"] = reply("HTTP/1.1 302 Found\r\nLocation: /same\r\n");
  engine.replies["http://a.test/same"] = reply("HTTP/1.1 302 Found\r\nLocation: http://b.test/other\r\n");
  engine.replies["http://b.test/other"] = reply("HTTP/1.1 302 Found\r\nLocation: http://A.test/back\r\n");
  HttpRequest r;
  r.url = "http://a.test/";
  r.user_name = "u";
  r.password = "p";
  r.cookies = "c=1";
  // The first name only starts with "Authorization", so this caller line is sent to every host.
  r.extra_headers = "Authorization-Extra: kept\r\nX-A: 1";
  run(r, engine);
  ASSERT_EQ(engine.sent.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(engine.sent[i].url.text());
    // Hosts are compared without regard to case, so the fourth hop, to A.test, gets credentials
    // and cookies again; only the b.test hop goes without.
    const bool first_host = i != 2;
    const std::string& h = engine.sent[i].headers;
    EXPECT_EQ(h.find("Authorization: Basic") != std::string::npos, first_host);
    EXPECT_EQ(h.find("Cookie: c=1") != std::string::npos, first_host);
    EXPECT_NE(h.find("Authorization-Extra: kept\r\n"), std::string::npos);
    EXPECT_NE(h.find("X-A: 1\r\n"), std::string::npos);
  }
}

// With no_redirect set, the 302 is the final reply: one exchange, and its status and target go to
// the caller.
TEST(HttpSteps, NoRedirectHandsTheRedirectOn) {
  FakeEngine engine;
  engine.fallback = reply("HTTP/1.1 302 Found\r\nLocation: /next\r\n", "");
  HttpRequest r;
  r.url = "http://a.test/";
  r.no_redirect = true;
  run(r, engine);
  EXPECT_EQ(engine.sent.size(), 1u);
  EXPECT_EQ(r.status_text, "302 Found");
  EXPECT_EQ(r.location, "/next");
}
