#pragma once
// TLS servers whose certificates come from a test root the client trusts: none on Linux, where
// libcurl takes its roots only from the system's bundle and no test may change that.
#include <string>

namespace test_tls {

// Why a request to the trusted server fails here.
inline constexpr const char* kRootNotTaken = "libcurl takes its roots only from the system's bundle";

struct TrustedServers {
  std::string why_not = {};     // empty when the servers are there
  std::string wrong_name = {};  // https URL of a server whose certificate names another host
  std::string trusted = {};     // https base URL of a server with a good certificate: /ok answers
                                // "ok", any other path is redirected to plain HTTP
  int wrong_name_requests() const { return -1; }  // requests that reached the wrong-name server
  int from_https_requests() const { return -1; }  // requests that followed the redirect to HTTP
};

inline TrustedServers trusted_servers() {
  return {.why_not = std::string(kRootNotTaken) + ": a test root needs the Linux transport to take a root of the test's"};
}

}  // namespace test_tls
