// http_request over libcurl against a scripted server on 127.0.0.1.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/gbk.h"
#include "feedback/net/http_request.h"
#include "support/http_test_server.h"
#include "support/platform.h"
#include "support/platform_client.h"

using namespace feedback;
using namespace std::string_literals;
using test_http::HttpTestServer;
using test_http::Reply;
using test_http::response;

namespace {

// Turns a UTF-8 literal into GBK bytes, so test inputs can be written readably yet carry the
// encoding the routine works in.
std::string G(const char* utf8) { return gbk::from_utf8(utf8); }

// Everything before the first CRLF; if there is no CRLF, find gives npos and substr returns the
// whole string.
std::string request_line(const std::string& raw) { return raw.substr(0, raw.find("\r\n")); }

// Header name -> value of a raw request, names as sent.
std::multimap<std::string, std::string> headers_of(const std::string& raw) {
  std::multimap<std::string, std::string> out;
  // The +2 steps past the request line's CRLF, so header parsing starts on the first header line.
  std::size_t pos = raw.find("\r\n") + 2;
  const std::size_t end = raw.find("\r\n\r\n");
  while (pos < end) {
    const std::size_t eol = raw.find("\r\n", pos);
    const std::string line = raw.substr(pos, eol - pos);
    const std::size_t colon = line.find(':');
    // At most one space after the colon is dropped, so "X-Empty:" maps to an empty value and "A:
    // b" keeps " b".
    out.emplace(line.substr(0, colon), line.substr(colon + 1 + (line[colon + 1] == ' ' ? 1 : 0)));
    // The loop stops once pos reaches the blank line at end, so the body is never read as headers.
    pos = eol + 2;
  }
  return out;
}

// The body is everything after the first blank line, so binary bytes such as NUL survive the
// comparison.
std::string body_of(const std::string& raw) { return raw.substr(raw.find("\r\n\r\n") + 4); }

// A set drops duplicates and order, so tests compare only which names were sent, spelled as sent.
std::set<std::string> names_of(const std::string& raw) {
  std::set<std::string> names;
  for (const auto& [name, value] : headers_of(raw)) names.insert(name);
  return names;
}

// The header names a request carries: the caller's and the routine's, and on Windows the one that
// WinHTTP adds to every request and lets no caller leave out ("Connection: Keep-Alive").
std::set<std::string> with_platform_headers(std::set<std::string> names) {
  if (test_platform::kWindows) names.insert("Connection");
  return names;
}

// Answers every request with the same bytes.
HttpTestServer::Script always(std::string bytes) {
  // The bytes are captured by value, so the script outlives the argument; the request text is
  // ignored.
  return [bytes](const std::string&) { return Reply{bytes}; };
}

}  // namespace

TEST(HttpRequest, FeedbackStyleGet) {
  HttpTestServer server(always(response(200, "OK", "hello", {"X-Test: 1"})));
  HttpRequest r;
  r.url = server.base_url() + "/p?q=1";
  int pumps = 0;
  EXPECT_EQ(http_request(r, [&] { ++pumps; }), "hello");
  EXPECT_EQ(r.status_text, "200 OK");
  // response_headers keeps the raw status line and headers, including the closing blank line.
  EXPECT_EQ(r.response_headers, "HTTP/1.1 200 OK\r\nX-Test: 1\r\nContent-Length: 5\r\n\r\n");
  EXPECT_EQ(r.response_bytes, "hello");
  // The four lines are the status line, X-Test, Content-Length and the blank line, so 4 + 2 = 6
  // pumps.
  EXPECT_EQ(pumps, 4 + 2);  // four header lines, the charset sniff, the end

  ASSERT_EQ(server.request_count(), 1u);
  const std::string raw = server.requests()[0];
  EXPECT_EQ(request_line(raw), "GET /p?q=1 HTTP/1.1");
  // With no caller headers set, these are the defaults the routine adds on its own.
  EXPECT_EQ(names_of(raw), with_platform_headers({"Host", "User-Agent", "Accept", "Accept-Encoding",
                                                  "Accept-Language", "Cache-Control"}));
  const auto h = headers_of(raw);
  EXPECT_EQ(h.find("User-Agent")->second, "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)");
  EXPECT_EQ(h.find("Accept")->second, "text/html, application/xhtml+xml, */*");
  EXPECT_EQ(h.find("Accept-Encoding")->second, "gbk, GB2312");
  EXPECT_EQ(h.find("Accept-Language")->second, "zh-cn");
  EXPECT_EQ(h.find("Cache-Control")->second, "no-cache");
  // Host carries the server's port because the URL names one.
  EXPECT_EQ(h.find("Host")->second, "127.0.0.1:" + std::to_string(server.port()));
}

TEST(HttpRequest, ObjectNames) {
  HttpTestServer server(always(response(200, "OK", "")));
  const std::string base = server.base_url();
  // Each pair holds a URL and the request target expected on the wire.
  const std::pair<std::string, std::string> cases[] = {
      {base, "/"},
      {base + "?x=1", "/"},  // without a path the query is not sent
      {base + "/p?q=1", "/p?q=1"},
      {base + "/a b", "/a%20b"},
      {base + G("/中?k=文"), "/%E4%B8%AD?k=%E6%96%87"},
      {base + "/p#frag", "/p"},
      {base + "/a/../b", "/a/../b"},
      {base + "/p?q=%26", "/p?q=%26"},
  };
  for (const auto& [url, object] : cases) {
    SCOPED_TRACE(url);
    // Counting before and after proves that each case sends exactly one request.
    const std::size_t before = server.request_count();
    HttpRequest r;
    r.url = url;
    http_request(r);
    EXPECT_EQ(r.status_text, "200 OK");
    ASSERT_EQ(server.request_count(), before + 1);
    EXPECT_EQ(request_line(server.last_request()), "GET " + object + " HTTP/1.1");
  }
}

TEST(HttpRequest, VerbsAndBodies) {
  HttpTestServer server(always(response(200, "OK", "")));
  // method is a number: 1 POST, 2 HEAD, 3 PUT, 4 OPTIONS, 5 DELETE, 6 TRACE; the cases 9, -1 and 0
  // all send GET. The table also shows that post_bytes wins over post_text when both are set, that
  // post_text goes out even with GET, and that only POST gets a form Content-Type, even with an
  // empty body.
  struct Case {
    int method;
    std::string text, bytes;
    std::string verb, body;
    bool content_type;
  } cases[] = {
      {9, "", "", "GET", "", false},
      {-1, "", "", "GET", "", false},
      {1, "a=1&b=2", "", "POST", "a=1&b=2", true},
      {1, "", "", "POST", "", true},
      {3, "text", "b\0\1"s, "PUT", "b\0\1"s, false},
      {2, "", "", "HEAD", "", false},
      {4, "", "", "OPTIONS", "", false},
      {5, "", "", "DELETE", "", false},
      {6, "", "", "TRACE", "", false},
      {0, G("中"), "", "GET", G("中"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    HttpRequest r;
    r.url = server.base_url() + "/v";
    r.method = c.method;
    r.post_text = c.text;
    r.post_bytes = c.bytes;
    http_request(r);
    EXPECT_EQ(r.status_text, "200 OK");
    const std::string raw = server.last_request();
    EXPECT_EQ(request_line(raw), c.verb + " /v HTTP/1.1");
    EXPECT_EQ(body_of(raw), c.body);
    const auto h = headers_of(raw);
    EXPECT_EQ(h.count("Content-Type") == 1, c.content_type);
    if (c.content_type) {
      EXPECT_EQ(h.find("Content-Type")->second, "application/x-www-form-urlencoded");
    }
    // No body, not even the binary PUT one, makes the client send an Expect header and wait for a
    // reply before the body.
    EXPECT_EQ(h.count("Expect"), 0u);
    // Content-Length is checked only for non-empty bodies.
    if (!c.body.empty()) {
      EXPECT_EQ(h.find("Content-Length")->second, std::to_string(c.body.size()));
    }
  }
}

TEST(HttpRequest, OnlyTheCallersHeadersGoOut) {
  HttpTestServer server(always(response(200, "OK", "")));
  HttpRequest r;
  r.url = server.base_url() + "/";
  // complete_headers false drops the default headers. The lower-case names come out as User-Agent
  // and X-Empty, and a header with no value is still sent.
  r.extra_headers = "user-agent: x\r\nx-empty:";
  r.complete_headers = false;
  // The caller's cookie string goes out verbatim as one Cookie header.
  r.cookies = "a=1; b=2";
  http_request(r);
  const std::string raw = server.last_request();
  EXPECT_EQ(names_of(raw), with_platform_headers({"Host", "User-Agent", "X-Empty", "Cookie"}));
  const auto h = headers_of(raw);
  EXPECT_EQ(h.find("User-Agent")->second, "x");
  EXPECT_EQ(h.find("X-Empty")->second, "");
  EXPECT_EQ(h.find("Cookie")->second, "a=1; b=2");
}

TEST(HttpRequest, HeaderLinesCannotSmuggleOthers) {
  HttpTestServer server(always(response(200, "OK", "")));
  // A bare LF, a bare CR and a name with a space each make the whole request fail with the headers
  // status.
  for (const std::string& extra : {"X-A: 1\nX-B: 2"s, "X-A: 1\rX-B: 2"s, "Bad Name: 1"s}) {
    SCOPED_TRACE(extra);
    HttpRequest r;
    r.url = server.base_url() + "/";
    r.extra_headers = extra;
    // Name normalizing is turned off, so the names reach the check exactly as written.
    r.normalize_names = false;
    EXPECT_EQ(http_request(r), "");
    EXPECT_EQ(r.status_text, http_status::headers());
  }
  // No connection at all shows the check runs before anything is sent.
  EXPECT_EQ(server.request_count(), 0u);
}

TEST(HttpRequest, CredentialsAndProxy) {
  HttpTestServer server(always(response(200, "OK", "")));
  HttpRequest r;
  r.url = server.base_url() + "/a";
  r.user_name = "u";
  r.password = "p";
  http_request(r);
  // Basic authorization is built from user_name and password.
  EXPECT_EQ(headers_of(server.last_request()).find("Authorization")->second, "Basic dTpw");

  r = HttpRequest{};
  r.url = server.base_url() + "/a";
  r.user_name = "u";  // a user without password sends nothing
  http_request(r);
  EXPECT_EQ(headers_of(server.last_request()).count("Authorization"), 0u);

  // The server stands in for the proxy: a plain-HTTP request goes to it in absolute form. The target
  // is named apart from the proxy: WinHTTP (as Wine has it) takes a proxy of the target's own name
  // for the target itself.
  const int nowhere = HttpTestServer::closed_port();
  r = HttpRequest{};
  r.url = "http://localhost:" + std::to_string(nowhere) + "/x?y=1";
  r.proxy = "127.0.0.1:" + std::to_string(server.port());
  r.proxy_user = "pu";
  r.proxy_password = "pp";
  http_request(r);
  EXPECT_EQ(r.status_text, "200 OK");
  const std::string raw = server.last_request();
  EXPECT_EQ(request_line(raw), "GET http://localhost:" + std::to_string(nowhere) + "/x?y=1 HTTP/1.1");
  EXPECT_EQ(headers_of(raw).find("Proxy-Authorization")->second, "Basic cHU6cHA=");
}

TEST(HttpRequest, Redirects) {
  // /start answers 302 with a Location and a cookie; every other path answers 200 "done".
  HttpTestServer server([](const std::string& raw) {
    if (request_line(raw).starts_with("GET /start "))
      return Reply{response(302, "Found", "moved", {"Location: /next", "Set-Cookie: s=1; path=/"})};
    return Reply{response(200, "OK", "done")};
  });
  HttpRequest r;
  r.url = server.base_url() + "/start";
  // A preset location shows it is replaced only when the final response has a Location.
  r.location = "caller's";
  EXPECT_EQ(http_request(r), "done");
  EXPECT_EQ(r.status_text, "200 OK");
  EXPECT_EQ(r.location, "caller's");  // the final response has none
  EXPECT_EQ(r.response_headers, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n");
  // response_cookies reflects only the final response, so the cookie from the 302 is lost.
  EXPECT_EQ(r.response_cookies, "");
  ASSERT_EQ(server.request_count(), 2u);
  EXPECT_EQ(request_line(server.requests()[1]), "GET /next HTTP/1.1");
  EXPECT_EQ(headers_of(server.requests()[1]).count("Cookie"), 0u);  // no cookie store of its own

  r = HttpRequest{};
  r.url = server.base_url() + "/start";
  // With no_redirect the 302 itself is returned. Its Location is copied out, and the cookie keeps
  // only its name=value part ("s=1; path=/" becomes "s=1").
  r.no_redirect = true;
  EXPECT_EQ(http_request(r), "moved");
  EXPECT_EQ(r.status_text, "302 Found");
  EXPECT_EQ(r.location, "/next");
  EXPECT_EQ(r.response_cookies, "s=1");
  // The second run adds one request, the 302 alone, bringing the total to three.
  EXPECT_EQ(server.request_count(), 3u);
}

TEST(HttpRequest, RedirectsStayOnHttp) {
  // A Location with a non-HTTP scheme is refused, and the caller sees the receive status with an
  // empty body.
  HttpTestServer server(always(response(302, "Found", "", {"Location: file:///etc/passwd"})));
  HttpRequest r;
  r.url = server.base_url() + "/";
  EXPECT_EQ(http_request(r), "");
  EXPECT_EQ(r.status_text, http_status::receive());
}

TEST(HttpRequest, Cookies) {
  HttpTestServer server(always(
      response(200, "OK", "", {"Set-Cookie: a=1; path=/", "Set-Cookie: b=2", "set-cookie: c=3", "SET-COOKIE: d=4"})));
  HttpRequest r;
  r.url = server.base_url() + "/";
  http_request(r);
  EXPECT_EQ(r.response_cookies, "a=1; b=2");
  // cookies stays empty when the caller sent none.
  EXPECT_EQ(r.cookies, "");

  r = HttpRequest{};
  r.url = server.base_url() + "/";
  // Merge trace: the response sets a=1 and b=2, a=1 replaces the caller's a=0, and z=9 has no
  // counterpart so it is appended, giving "a=1; b=2; z=9". The result is also written back into
  // cookies.
  r.cookies = "a=0; z=9";
  http_request(r);
  EXPECT_EQ(headers_of(server.last_request()).find("Cookie")->second, "a=0; z=9");
  EXPECT_EQ(r.response_cookies, "a=1; b=2; z=9");
  EXPECT_EQ(r.cookies, "a=1; b=2; z=9");
}

TEST(HttpRequest, Charsets) {
  // The returned text is the body converted to GBK according to a charset declared in its first
  // 1024 bytes, while response_bytes always keeps the raw body.
  const std::string chinese_utf8 = "中文";
  const std::string chinese_gbk = G("中文");
  // 1100 spaces push the declaration past byte 1024, so it is ignored.
  const std::string padding(1100, ' ');
  struct Case {
    const char* name;
    std::string body, expected;
  } cases[] = {
      {"utf-8 is decoded", "<meta charset=\"utf-8\">" + chinese_utf8, "<meta charset=\"utf-8\">" + chinese_gbk},
      {"gbk is left alone", "<meta charset=gbk>" + chinese_gbk + "\xD6", "<meta charset=gbk>" + chinese_gbk + "\xD6"},
      {"gb2312 is left alone", "<meta charset=gb2312>\xD6", "<meta charset=gb2312>\xD6"},
      {"GBK goes through the decoder", "<meta charset=GBK>" + chinese_gbk + "\xD6",
       "<meta charset=GBK>" + chinese_gbk + "?"},
      {"big5", "<META http-equiv=Content-Type content=\"text/html; charset=big5\">\xA4\xA4",
       "<META http-equiv=Content-Type content=\"text/html; charset=big5\">" + G("中")},
      {"unknown charset", "<meta charset=x-nothing>\xE4\xB8\xAD", "<meta charset=x-nothing>\xE4\xB8\xAD"},
      {"declared past byte 1024", padding + "<meta charset=utf-8>" + chinese_utf8,
       padding + "<meta charset=utf-8>" + chinese_utf8},
      {"no declaration", chinese_utf8, chinese_utf8},
      {"text ends at a zero byte", "ab\0cd"s, "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpTestServer server(always(response(200, "OK", c.body)));
    HttpRequest r;
    r.url = server.base_url() + "/";
    EXPECT_EQ(http_request(r), c.expected);
    EXPECT_EQ(r.response_bytes, c.body);
  }
}

TEST(HttpRequest, LargeBodyArrivesWhole) {
  // 300 KiB + 7 is not a multiple of 4096, and a letter every 4096 bytes makes a lost or reordered
  // chunk change the content, not just the length.
  std::string body(300 * 1024 + 7, 'x');
  for (std::size_t i = 0; i < body.size(); i += 4096) body[i] = static_cast<char>('a' + (i / 4096) % 26);
  HttpTestServer server(always(response(200, "OK", body)));
  HttpRequest r;
  r.url = server.base_url() + "/big";
  EXPECT_EQ(http_request(r), body);
  EXPECT_EQ(r.response_bytes.size(), body.size());
}

TEST(HttpRequest, UnreachableAndSilentServers) {
  {
    HttpRequest r;
    r.url = "http://127.0.0.1:" + std::to_string(HttpTestServer::closed_port()) + "/";
    // The preset shows that a failure before any response leaves response_headers unchanged.
    r.response_headers = "untouched";
    int pumps = 0;
    EXPECT_EQ(http_request(r, [&] { ++pumps; }), "");
    EXPECT_EQ(r.status_text, http_status::send());
    EXPECT_EQ(r.response_headers, "untouched");
    // On each failure path shown here the pump runs exactly once.
    EXPECT_EQ(pumps, 1);
  }
  {
    // The request arrives (count 1) but no response follows, so the failure is reported as
    // receive, not send.
    HttpTestServer server([](const std::string&) { return Reply{"", false, true}; });
    HttpRequest r;
    r.url = server.base_url() + "/";
    // One second keeps the wait for the missing response short.
    r.timeout_seconds = 1;
    int pumps = 0;
    EXPECT_EQ(http_request(r, [&] { ++pumps; }), "");
    EXPECT_EQ(r.status_text, http_status::receive());
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(server.request_count(), 1u);
  }
  {
    // A TLS request to a plain server never gets through its handshake, so nothing is sent.
    HttpTestServer server(always(response(200, "OK", "plain")));
    HttpRequest r;
    r.url = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
    r.timeout_seconds = 1;
    EXPECT_EQ(http_request(r), "");
    EXPECT_EQ(r.status_text, http_status::send());
  }
}

TEST(HttpRequest, BadUrls) {
  // The failures are a wrong scheme, no scheme, an empty host, a host-less port, a port above
  // 65535, a non-numeric port, an empty string and an unclosed IPv6 bracket; each gives the url
  // status.
  for (const std::string url : {"ftp://127.0.0.1/", "127.0.0.1/", "http://", "http://:80/", "http://h:99999/",
                                "http://h:8x/", "", "http://[::1/"}) {
    SCOPED_TRACE(url);
    HttpRequest r;
    r.url = url;
    int pumps = 0;
    EXPECT_EQ(http_request(r, [&] { ++pumps; }), "");
    EXPECT_EQ(r.status_text, http_status::url());
    EXPECT_EQ(pumps, 1);
  }
}

TEST(HttpRequest, MissingClientLibraryFailsThePlatformCheck) {
  // The client is set up to fail to load its library, and this overload of http_request takes it
  // as the transport.
  test_platform::PlatformClient transport(test_platform::kMissingClientLibrary);
  HttpRequest r;
  r.url = "http://127.0.0.1:1/";
  int pumps = 0;
  EXPECT_EQ(http_request(r, transport, [&] { ++pumps; }), "");
  EXPECT_EQ(r.status_text, http_status::platform());
  EXPECT_EQ(pumps, 1);
  // The load error names the library, and printing it on failure shows the reason.
  EXPECT_NE(transport.load_error().find(test_platform::kMissingClientLibrary), std::string::npos) << transport.load_error();
}
