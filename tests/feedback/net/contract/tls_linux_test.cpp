// The client against a TLS server whose certificate nobody trusts. The server makes its certificate
// with OpenSSL, which the Windows build does not have.
#include <gtest/gtest.h>

#include "feedback/net/http_request.h"
#include "support/tls_test_server.h"

namespace {

using namespace feedback;

TEST(ContractTls, SelfSignedCertificateIsRefusedBeforeAnythingIsSent) {
  test_http::SelfSignedTlsServer server;
  HttpRequest r;
  r.url = server.base_url() + "/";
  r.timeout_seconds = 2;
  EXPECT_EQ(http_request(r), "");
  EXPECT_EQ(r.status_text, http_status::send());
  EXPECT_GE(server.handshakes_begun(), 1);
  EXPECT_EQ(server.handshakes_completed(), 0);
}

}  // namespace
