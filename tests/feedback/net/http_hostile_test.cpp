// http_request over libcurl against broken and hostile servers on 127.0.0.1: bodies cut short,
// stalled or trickled, bodies past the limit, redirect loops, a certificate nobody vouches for.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "feedback/net/http_request.h"
#include "support/http_test_server.h"
#include "support/platform_client.h"
#include "support/platform.h"

using namespace feedback;
using namespace std::string_literals;
using test_http::HttpTestServer;
using test_http::Reply;
using test_http::response;

namespace {

// `plain` gzip-compressed, sent with a chunked gzip transfer coding.
std::string gzip_chunked(const std::string& plain) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  std::string packed(deflateBound(&z, plain.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = static_cast<uInt>(packed.size());
  deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  char size[32];
  std::snprintf(size, sizeof size, "%zx", packed.size());
  return "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"s + size + "\r\n" + packed + "\r\n0\r\n\r\n";
}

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

std::string path_of(const std::string& raw) {
  const std::size_t from = raw.find(' ') + 1;
  return raw.substr(from, raw.find(' ', from) - from);
}

}  // namespace

TEST(HttpHostileServers, EachEndsWithItsStatusAndWhatArrived) {
  const std::string hundred(100, 'x');
  const std::string thousand(1000, 'z');
  // WinHTTP (as Wine has it) takes a lone chunked framing off by itself and drops the trailers
  // behind it: they never reach the client's header block, so they cannot pass its limit either.
  const std::string trailers_past_limit_status = test_platform::kWindows ? "200 OK" : http_status::receive();
  const std::string trailers_past_limit_body = test_platform::kWindows ? "ok" : "";
  struct Case {
    const char* name;
    HttpTestServer::Script script;
    int timeout_seconds;
    std::size_t limit;
    std::string status, body;
    bool prefix = false;  // the body is a non-empty part of the start of `body`
    std::size_t header_limit = kDefaultHeaderLimit;
  } cases[] = {
      {"body cut short", [&](const std::string&) { return Reply{test_http::cut_short(hundred, 10), true}; }, 2,
       kDefaultBodyLimit, "200 OK", hundred.substr(0, 10)},
      {"silent after the headers and five bytes",
       [&](const std::string&) {
         Reply r{test_http::cut_short(hundred, 5)};
         r.hold = true;
         return r;
       },
       1, kDefaultBodyLimit, "200 OK", hundred.substr(0, 5)},
      {"trickle past the sum of the timeouts",
       [&](const std::string&) {
         Reply r{test_http::cut_short(thousand, 0)};
         r.trickle = thousand;
         return r;
       },
       1, kDefaultBodyLimit, "200 OK", thousand, true},
      {"body past the limit", [&](const std::string&) { return Reply{response(200, "OK", thousand)}; }, 2, 300,
       "200 OK", thousand.substr(0, 300)},
      {"body at the limit", [&](const std::string&) { return Reply{response(200, "OK", thousand)}; }, 2, 1000,
       "200 OK", thousand},
      {"gzip transfer coding inflating past the limit",
       [](const std::string&) { return Reply{gzip_chunked(std::string(8 << 20, 'g')), true}; }, 2, 1 << 20,
       "200 OK", std::string(1 << 20, 'g')},
      // A declared length no memory could hold, with no limit of the caller's: what is set aside
      // follows the default limit, not the server's word, and the bytes that came are kept.
      {"declared length no string can hold",
       [](const std::string&) {
         return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 9000000000000000000\r\n\r\nabc", true};
       },
       2, std::numeric_limits<std::size_t>::max(), "200 OK", "abc"},
      {"redirect loop",
       [](const std::string& raw) { return Reply{response(302, "Found", "", {"Location: " + path_of(raw)})}; }, 2,
       kDefaultBodyLimit, http_status::receive(), ""},
      {"redirect to another scheme",
       [](const std::string&) { return Reply{response(301, "Moved", "", {"Location: ftp://127.0.0.1/x"})}; }, 2,
       kDefaultBodyLimit, http_status::receive(), ""},
      {"status line and no headers behind it",
       [](const std::string&) { return Reply{"HTTP/1.1 200 OK\r\nContent-Len", true}; }, 2, kDefaultBodyLimit,
       http_status::receive(), ""},
      // Everything a reply's head can make the client hold counts against one limit: headers,
      // and the trailers that come after a chunked body, which libcurl does not bound.
      {"trailer lines past the header limit", [](const std::string&) { return Reply{with_trailers(100), true}; }, 2,
       kDefaultBodyLimit, trailers_past_limit_status, trailers_past_limit_body},
      {"trailer lines within the header limit", [](const std::string&) { return Reply{with_trailers(3), true}; }, 2,
       kDefaultBodyLimit, "200 OK", "ok"},
      {"header lines past the header limit", [](const std::string&) { return Reply{with_headers(70)}; }, 2,
       kDefaultBodyLimit, http_status::receive(), ""},
      // "HTTP/1.1 200 OK", "Content-Length: 2" and the blank line, CRLF after each: 38 characters.
      {"header block at a caller's limit", [](const std::string&) { return Reply{response(200, "OK", "ok")}; }, 2,
       kDefaultBodyLimit, "200 OK", "ok", false, 38},
      {"header block one past a caller's limit",
       [](const std::string&) { return Reply{response(200, "OK", "ok")}; }, 2, kDefaultBodyLimit,
       http_status::receive(), "", false, 37},
      // The same with a trailer line behind the body: 47 characters of head and "X-T: 1", CRLF.
      {"trailer line at a caller's limit",
       [](const std::string&) {
         return Reply{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\nX-T: 1\r\n\r\n", true};
       },
       2, kDefaultBodyLimit, "200 OK", "ok", false, 55},
      {"trailer line one past a caller's limit",
       [](const std::string&) {
         return Reply{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\nX-T: 1\r\n\r\n", true};
       },
       2, kDefaultBodyLimit, trailers_past_limit_status, trailers_past_limit_body, false, 54},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpTestServer server(c.script);
    HttpRequest r;
    r.url = server.base_url() + "/a";
    r.timeout_seconds = c.timeout_seconds;
    r.max_body_bytes = c.limit;
    r.max_header_bytes = c.header_limit;
    const std::string result = http_request(r);
    EXPECT_EQ(r.status_text, c.status);
    if (c.prefix) {
      EXPECT_FALSE(result.empty());
      EXPECT_LT(result.size(), c.body.size());
      EXPECT_TRUE(c.body.starts_with(result));
    } else {
      EXPECT_EQ(result, c.body);
    }
    EXPECT_EQ(r.response_bytes, result);
  }
}

// A response whose header block holds a zero byte cannot be handed on as a header block.
TEST(HttpHostileServers, ZeroByteInAHeader) {
  HttpTestServer server([](const std::string&) {
    return Reply{"HTTP/1.1 200 OK\r\nX-A: a\0b\r\nContent-Length: 2\r\n\r\nok"s};
  });
  HttpRequest r;
  r.url = server.base_url() + "/";
  r.timeout_seconds = 2;
  EXPECT_EQ(http_request(r), "");
  EXPECT_EQ(r.status_text, http_status::receive());
  EXPECT_EQ(server.request_count(), 1u);
}

TEST(HttpHostileServers, RequestTheClientWillNotBuildIsNotSent) {
  HttpTestServer server([](const std::string&) { return Reply{response(200, "OK", "")}; });
  HttpRequest r;
  r.url = server.base_url() + "/?q=" + std::string(1 << 20, 'a');
  r.timeout_seconds = 2;
  EXPECT_EQ(http_request(r), "");
  EXPECT_EQ(r.status_text, http_status::send());
  EXPECT_EQ(server.request_count(), 0u);
}
