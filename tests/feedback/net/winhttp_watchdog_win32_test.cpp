// The WinHTTP engine against servers whose response head WinHTTP itself would wait on for ever or
// take in whole: a head that trickles, a flood of header lines, many short ones. Each must end by
// the exchange's deadline or, for a head past its limit, as soon as the watchdog sees it; a head
// within the limit followed by a large body must not be taken for one.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "feedback/net/http_request.h"
#include "support/http_test_server.h"

namespace {

using namespace feedback;
using test_http::HttpTestServer;
using test_http::Reply;

// `count` header lines with names of their own ("X-<i>: y").
std::string short_lines(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += "X-" + std::to_string(i) + ": y\r\n";
  return out;
}

struct Head {
  const char* name;
  Reply reply;
  int timeout_seconds;
  bool through_a_proxy = false;  // the server is the proxy: the socket watched is the proxy's
};

void PrintTo(const Head& head, std::ostream* out) { *out << head.name; }

Reply slow_head() {
  Reply slow{"HTTP/1.1 200 OK\r\n"};
  for (int i = 0; i < 120; ++i) slow.trickle += "X-S: y\r\n";  // a line a second for two minutes
  slow.bytes_per_second = 8;
  return slow;
}

Reply flood() {
  Reply flood{"HTTP/1.1 200 OK\r\n"};
  flood.filler_bytes = std::size_t{100} << 20;
  flood.filler_pattern = "X-Flood: " + std::string(1000, 'h') + "\r\n";
  flood.after_filler = "Content-Length: 2\r\n\r\nok";
  return flood;
}

class HeadsWinHttpWouldWaitOnOrTakeInWhole : public testing::TestWithParam<Head> {};

TEST_P(HeadsWinHttpWouldWaitOnOrTakeInWhole, EndWithNoResponse) {
  const Head& c = GetParam();
  HttpTestServer server([&](const std::string&) { return c.reply; });
  HttpRequest r;
  r.url = c.through_a_proxy ? "http://guestbook.invalid/" : server.base_url() + "/";
  if (c.through_a_proxy) r.proxy = "127.0.0.1:" + std::to_string(server.port());
  r.timeout_seconds = c.timeout_seconds;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(http_request(r), "");
  EXPECT_EQ(r.status_text, http_status::receive());
  // Bounds a hang only: the deadline is the four timeouts added up.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4 * c.timeout_seconds + 5));
}

INSTANTIATE_TEST_SUITE_P(WinHttpWatchdog, HeadsWinHttpWouldWaitOnOrTakeInWhole,
                         testing::Values(Head{"OneHeaderLineASecond", slow_head(), 5},
                                         Head{"OneHeaderLineASecondFromAProxy", slow_head(), 5, true},
                                         Head{"HundredMegabytesOfHeaderLines", flood(), 30},
                                         Head{"TwentyThousandShortHeaderLines",
                                              Reply{"HTTP/1.1 200 OK\r\n" + short_lines(20000) +
                                                    "Content-Length: 2\r\n\r\nok"},
                                              30}),
                         [](const testing::TestParamInfo<Head>& info) { return std::string(info.param.name); });

TEST(WinHttpWatchdog, AHeadWithinTheLimitBeforeALargeBodyComesThrough) {
  const std::string head = "HTTP/1.1 200 OK\r\n" + short_lines(3000);  // about 30 KB
  const std::size_t body_bytes = std::size_t{8} << 20;
  HttpTestServer server([&](const std::string&) {
    Reply reply{head + "Content-Length: " + std::to_string(body_bytes) + "\r\n\r\n"};
    reply.filler_bytes = body_bytes;
    reply.filler_pattern = "b";
    return reply;
  });
  HttpRequest r;
  r.url = server.base_url() + "/";
  r.timeout_seconds = 10;
  EXPECT_EQ(http_request(r).size(), body_bytes);
  EXPECT_EQ(r.status_text, "200 OK");
}

}  // namespace
