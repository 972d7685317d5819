// The client against a TLS server whose certificate nobody trusts. The Windows build has no TLS
// library to make such a server, so scripts/test-windows.sh runs one beside the suite
// (tests/support/tls_host_server.py) and names its two ports in QINGWU_TLS_PORTS: the TLS one, and
// a plain one that tells how many handshakes completed and requests came.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "feedback/net/http_request.h"

namespace {

using namespace feedback;

TEST(ContractTls, SelfSignedCertificateIsRefusedBeforeAnythingIsSent) {
  const char* ports = std::getenv("QINGWU_TLS_PORTS");
  if (!ports) GTEST_SKIP() << "QINGWU_TLS_PORTS is not set: scripts/test-windows.sh runs the TLS server";
  int tls = 0, plain = 0;
  std::istringstream(ports) >> tls >> plain;
  ASSERT_GT(tls, 0);
  ASSERT_GT(plain, 0);

  HttpRequest r;
  r.url = "https://127.0.0.1:" + std::to_string(tls) + "/";
  r.timeout_seconds = 2;
  EXPECT_EQ(http_request(r), "");
  EXPECT_EQ(r.status_text, http_status::send());

  HttpRequest counts;
  counts.url = "http://127.0.0.1:" + std::to_string(plain) + "/";
  std::istringstream told(http_request(counts));
  int handshakes = -1, requests = -1;
  told >> handshakes >> requests;
  // WinHTTP (as Wine has it) lets the handshake finish and refuses the certificate after it, where
  // libcurl stops inside the handshake; either way no request goes out.
  EXPECT_LE(handshakes, 1);
  EXPECT_EQ(requests, 0);
}

}  // namespace
