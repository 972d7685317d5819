// TLS against servers whose certificates come from a root the client trusts: a certificate that
// names another host is refused before anything is sent, and https never hands over to http.
#include <gtest/gtest.h>

#include "feedback/net/http_request.h"
#include "support/trusted_tls.h"

namespace {

using namespace feedback;

class ContractTrustedTls : public ::testing::Test {
 protected:
  void SetUp() override {
    servers_ = test_tls::trusted_servers();
    if (!servers_.why_not.empty()) GTEST_SKIP() << servers_.why_not;
    // Only where the client trusts the test root does a refusal say anything.
    HttpRequest r;
    r.url = servers_.trusted + "/ok";
    r.timeout_seconds = 5;
    if (http_request(r) != "ok")
      GTEST_SKIP() << "the client does not trust the test root (" << r.status_text << "): " << test_tls::kRootNotTaken;
  }
  test_tls::TrustedServers servers_;
};

TEST_F(ContractTrustedTls, WrongNameIsRefusedBeforeAnythingIsSent) {
  const int before = servers_.wrong_name_requests();
  HttpRequest r;
  r.url = servers_.wrong_name;
  r.timeout_seconds = 5;
  EXPECT_EQ(http_request(r), "");
  EXPECT_EQ(r.status_text, http_status::send());
  EXPECT_EQ(servers_.wrong_name_requests(), before);
}

TEST_F(ContractTrustedTls, RedirectFromHttpsToHttpIsRefused) {
  const int before = servers_.from_https_requests();
  HttpRequest r;
  r.url = servers_.trusted + "/away";
  r.timeout_seconds = 5;
  EXPECT_EQ(http_request(r), "");
  EXPECT_EQ(r.status_text, http_status::receive());
  EXPECT_EQ(servers_.from_https_requests(), before);

  // Not followed, the redirect is what it says.
  r = HttpRequest{};
  r.url = servers_.trusted + "/away";
  r.timeout_seconds = 5;
  r.no_redirect = true;
  http_request(r);
  EXPECT_EQ(r.status_text, "302 Found");
  EXPECT_TRUE(r.location.starts_with("http://127.0.0.1:")) << r.location;
}

}  // namespace
