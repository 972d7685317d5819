// What the WinHTTP engine makes of WinHTTP's own ways with a reply, beyond the contract suite.
#include <gtest/gtest.h>

#include <string>

#include "feedback/net/http_request.h"
#include "support/http_test_server.h"

namespace {

using namespace feedback;
using test_http::HttpTestServer;
using test_http::Reply;

// WinHTTP (as Wine has it) hands an Early Hints head out as the response, and the final response
// as its body.
TEST(WinHttpEngine, TheFinalHeadBehindAnInterimOneWinHttpHandsOutIsTheResponse) {
  HttpTestServer server([](const std::string&) {
    return Reply{"HTTP/1.1 103 Early Hints\r\nLink: </s.css>\r\n\r\n" +
                 test_http::response(200, "OK", "ok", {"Set-Cookie: a=1"})};
  });
  HttpRequest r;
  r.url = server.base_url() + "/";
  r.timeout_seconds = 5;
  EXPECT_EQ(http_request(r), "ok");
  EXPECT_EQ(r.status_text, "200 OK");
  EXPECT_EQ(r.response_headers, "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nContent-Length: 2\r\n\r\n");
  EXPECT_EQ(r.response_cookies, "a=1");
}

}  // namespace
