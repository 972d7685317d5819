#pragma once
// TLS servers whose certificates come from a test root. The Windows build has no TLS library to
// make them, so scripts/test-windows.sh runs tests/support/tls_host_server.py beside the suite and
// names its ports in QINGWU_TLS_PORTS ("<self-signed port> <plain port>"); the plain port names the
// other ports, hands out the test root and counts what reached them. The client does not trust the
// root under Wine (kRootNotTaken), so the rows that need it skip here and run on Linux.
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "feedback/net/http_request.h"
#include "feedback/net/winhttp_engine.h"
#include "support/test_socket.h"

namespace test_tls {

// Why a request to the trusted server fails here (measured under Wine 8).
inline constexpr const char* kRootNotTaken =
    "WinHTTP has no option naming roots to trust, so no engine seam can hand it the test root; and WinHTTP under "
    "Wine refuses the root's certificates in the handshake (12157) even with the root added to the Root, AuthRoot "
    "and CA stores of the current user and of the local machine: Wine's TLS trusts the host's CA bundle, which "
    "belongs to the machine and no test may change";

namespace detail {
// What the plain port answers to `path`, as bytes; empty when it cannot be had.
inline std::string told(int plain_port, const std::string& path) {
  feedback::HttpRequest r;
  r.url = "http://127.0.0.1:" + std::to_string(plain_port) + path;
  r.timeout_seconds = 5;
  feedback::http_request(r);
  return r.response_bytes;
}
}  // namespace detail

struct TrustedServers {
  std::string why_not = {};     // empty when the servers are there
  std::string wrong_name = {};  // https URL of a server whose certificate names another host
  std::string trusted = {};     // https base URL of a server with a good certificate: /ok answers
                                // "ok", any other path is redirected to plain HTTP
  std::string root = {};  // the test root's certificate (DER)
  int plain_port = 0;
  // The platform's client: WinHTTP takes no roots of a caller's, so this is the program's own.
  std::unique_ptr<feedback::net::HttpEngine> client() const { return std::make_unique<feedback::net::WinHttpEngine>(); }
  // Requests that reached the wrong-name server, and requests that followed the redirect to HTTP.
  int wrong_name_requests() const { return count(0); }
  int from_https_requests() const { return count(1); }

 private:
  int count(int which) const {
    std::istringstream in(detail::told(plain_port, "/counts"));
    int counts[2] = {-1, -1};
    in >> counts[0] >> counts[1];
    return counts[which];
  }
};

inline TrustedServers trusted_servers() {
  TrustedServers s;
  const char* ports = std::getenv("QINGWU_TLS_PORTS");
  if (!ports) return {.why_not = "QINGWU_TLS_PORTS is not set: scripts/test-windows.sh runs the TLS servers"};
  int self_signed = 0;
  std::istringstream(ports) >> self_signed >> s.plain_port;
  int wrong = 0, trusted = 0;
  std::istringstream(detail::told(s.plain_port, "/ports")) >> wrong >> trusted;
  s.root = detail::told(s.plain_port, "/root");
  if (wrong <= 0 || trusted <= 0 || s.root.empty()) return {.why_not = "the TLS servers did not answer"};

  s.wrong_name = "https://127.0.0.1:" + std::to_string(wrong) + "/";
  s.trusted = "https://127.0.0.1:" + std::to_string(trusted);
  return s;
}

}  // namespace test_tls
