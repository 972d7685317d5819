// TLS against servers whose certificates come from a test root the platform's client is made to
// trust (support/trusted_tls.h): a certificate that names another host is refused before anything
// is sent, and https never hands over to http. Without that trust neither check is reached.
#include <gtest/gtest.h>

#include <memory>

#include "feedback/net/http_request.h"
#include "support/trusted_tls.h"

namespace {

using namespace feedback;

class ContractTrustedTls : public ::testing::Test {
 protected:
  void SetUp() override {
    servers_ = test_tls::trusted_servers();
    if (!servers_.why_not.empty()) GTEST_SKIP() << servers_.why_not;
    client_ = servers_.client();
    // Only where the client trusts the test root does a refusal say anything.
    HttpRequest r;
    r.url = servers_.trusted + "/ok";
    r.timeout_seconds = 5;
    if (request(r) == "ok") return;
    // Where the client can be made to trust the root, one that does not has lost the way to.
    if (!test_tls::kRootNotTaken) FAIL() << "the client did not trust the test root it was given: " << r.status_text;
    GTEST_SKIP() << "the client does not trust the test root (" << r.status_text << "): " << test_tls::kRootNotTaken;
  }
  std::string request(HttpRequest& r) { return http_request(r, *client_); }

  test_tls::TrustedServers servers_;
  std::unique_ptr<net::HttpEngine> client_;
};

TEST_F(ContractTrustedTls, WrongNameIsRefusedBeforeAnythingIsSent) {
  const int before = servers_.wrong_name_requests();
  HttpRequest r;
  r.url = servers_.wrong_name;
  r.timeout_seconds = 5;
  EXPECT_EQ(request(r), "");
  EXPECT_EQ(r.status_text, http_status::send());
  EXPECT_EQ(servers_.wrong_name_requests(), before);
}

TEST_F(ContractTrustedTls, RedirectFromHttpsToHttpIsRefused) {
  const int before = servers_.from_https_requests();
  HttpRequest r;
  r.url = servers_.trusted + "/away";
  r.timeout_seconds = 5;
  EXPECT_EQ(request(r), "");
  EXPECT_EQ(r.status_text, http_status::receive());
  EXPECT_EQ(servers_.from_https_requests(), before);

  // Not followed, the redirect is what it says.
  r = HttpRequest{};
  r.url = servers_.trusted + "/away";
  r.timeout_seconds = 5;
  r.no_redirect = true;
  request(r);
  EXPECT_EQ(r.status_text, "302 Found");
  EXPECT_TRUE(r.location.starts_with("http://127.0.0.1:")) << r.location;
}

}  // namespace
