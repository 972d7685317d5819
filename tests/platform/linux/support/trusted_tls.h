#pragma once
// TLS servers whose certificates come from a test root, made in memory, and a client that trusts
// that root: the libcurl engine given it in place of the system's roots, which only tests do.
#include <memory>
#include <string>

#include "feedback/net/curl_engine.h"
#include "support/http_test_server.h"
#include "support/tls_test_server.h"

namespace test_tls {

// Why a request to the trusted server fails here: null, since here it must not.
inline constexpr const char* kRootNotTaken = nullptr;

struct TrustedServers {
  std::string why_not = {};     // empty when the servers are there
  std::string wrong_name = {};  // https URL of a server whose certificate names another host
  std::string trusted = {};     // https base URL of a server with a good certificate: /ok answers
                                // "ok", any other path is redirected to plain HTTP
  // Requests that reached the wrong-name server, and requests that followed the redirect to HTTP.
  int wrong_name_requests() const { return wrong_name_server->requests(); }
  int from_https_requests() const { return static_cast<int>(plain->request_count()); }
  // The platform's client, trusting the test root.
  std::unique_ptr<feedback::net::HttpEngine> client() const {
    return std::make_unique<feedback::net::CurlEngine>("libcurl.so.4", root.pem());
  }

  test_http::Certificate root;
  std::shared_ptr<test_http::HttpTestServer> plain;  // where the redirect from https goes
  std::shared_ptr<test_http::TlsTestServer> wrong_name_server, trusted_server;
};

inline TrustedServers trusted_servers() {
  TrustedServers s;
  s.root = test_http::make_certificate("qingwu test root", nullptr, nullptr, true);
  s.plain = std::make_shared<test_http::HttpTestServer>(
      [](const std::string&) { return test_http::Reply{test_http::response(200, "OK", "plain")}; });
  auto ok = [](const std::string&) { return std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"); };
  s.wrong_name_server = std::make_shared<test_http::TlsTestServer>(
      test_http::make_certificate("wrong.example", "DNS:wrong.example", &s.root), ok);
  const std::string away = s.plain->base_url() + "/from-https";
  s.trusted_server = std::make_shared<test_http::TlsTestServer>(
      test_http::make_certificate("127.0.0.1", "IP:127.0.0.1", &s.root), [ok, away](const std::string& request) {
        if (request.starts_with("GET /ok ")) return ok(request);
        return "HTTP/1.1 302 Found\r\nLocation: " + away + "\r\nContent-Length: 0\r\n\r\n";
      });
  s.wrong_name = s.wrong_name_server->base_url() + "/";
  s.trusted = s.trusted_server->base_url();
  return s;
}

}  // namespace test_tls
