// The production client where the table's rows cannot reach: a request it will not build, and a
// failed read that shows only when the header query fails too.
#include <gtest/gtest.h>

#include <string>

#include "feedback/net/http_request.h"
#include "support/http_test_server.h"
#include "support/platform_client.h"

namespace {

using namespace feedback;
using test_http::HttpTestServer;
using test_http::Reply;
using test_http::response;

TEST(ContractClient, RequestTheClientWillNotBuildIsNotSent) {
  HttpTestServer server([](const std::string&) { return Reply{response(200, "OK", "")}; });
  HttpRequest r;
  r.url = server.base_url() + "/?q=" + std::string(1 << 20, 'a');
  r.timeout_seconds = 2;
  EXPECT_EQ(http_request(r), "");
  EXPECT_EQ(r.status_text, http_status::send());
  EXPECT_EQ(server.request_count(), 0u);
}

// A failed read keeps its text only when the header query fails as well; the production client
// reports the read of a body cut short as failed.
TEST(ContractClient, FailedReadShowsWhenHeadersCannotBeHad) {
  struct HeaderQueryFails : test_platform::PlatformClient {
    bool query_raw_headers(Handle, char*, std::size_t&) override { return false; }
  };
  const std::string body(100, 'x');
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "whole body" : "body cut short");
    HttpTestServer server([&](const std::string&) {
      return Reply{whole ? response(200, "OK", body) : test_http::cut_short(body, 10), true};
    });
    HeaderQueryFails transport;
    HttpRequest r;
    r.url = server.base_url() + "/";
    r.status_text = "caller's";
    EXPECT_EQ(http_request(r, transport), "");
    EXPECT_EQ(r.status_text, whole ? "caller's" : http_status::read());
  }
}

}  // namespace
