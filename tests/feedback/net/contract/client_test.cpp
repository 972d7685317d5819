// The production client where the table's rows cannot reach: a request it will not build.
#include <gtest/gtest.h>

#include <string>

#include "feedback/net/http_request.h"
#include "support/http_test_server.h"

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

}  // namespace
