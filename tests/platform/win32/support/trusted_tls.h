#pragma once
// TLS servers whose certificates come from a test root the client trusts. The Windows build has no
// TLS library to make them, so scripts/test-windows.sh runs tests/support/tls_host_server.py beside
// the suite and names its ports in QINGWU_TLS_PORTS ("<self-signed port> <plain port>"); the plain
// port names the other ports, hands out the test root and counts what reached them. Whether the
// client trusts the root is another matter: WinHTTP under Wine takes its roots from the host's
// bundle only, and a root added to Wine's own stores is not taken (measured: 12157).
#include <cstdlib>
#include <sstream>
#include <string>

#include "feedback/net/http_request.h"
#include "support/test_socket.h"

namespace test_tls {

// Why a request to the trusted server fails here.
inline constexpr const char* kRootNotTaken =
    "WinHTTP under Wine takes its roots from the host's bundle only; a test root needs the Windows transport to "
    "take a root of the test's";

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
