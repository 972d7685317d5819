#pragma once
// The production HttpTransport on libcurl, loaded when the first request is made: HTTP/1.1,
// certificates always verified, no cookie store, no proxy from the environment, only http and
// https (also when following redirects).
//
// send() runs the whole exchange and keeps the response; a failure before the request went out
// (name, connection, TLS, proxy tunnel, a request it will not build) fails send(), a failure after
// it and before the final response's headers fails receive_response(), and a failure after those
// (body cut short, stalled, past the limit or the time bound) fails the read, as the steps of a
// stepwise client would. The whole exchange is bounded by the four timeouts added up.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "feedback/net/http_transport.h"

namespace feedback {

class CurlTransport : public HttpTransport {
 public:
  // The library is loaded by the first check_platform(); when it cannot be, that step fails and
  // load_error() says why.
  explicit CurlTransport(std::string library = "libcurl.so.4");
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  bool check_platform() override;
  bool crack_url(const WideBytes& url, UrlComponents& parts) override;
  Handle open_session(ProxyAccess access, const WideBytes& proxy_name) override;
  bool set_timeouts(Handle session, int resolve_ms, int connect_ms, int send_ms, int receive_ms) override;
  Handle connect(Handle session, const WideBytes& host, int port) override;
  Handle open_request(Handle connection, const WideBytes& verb, const WideBytes& object_name, bool secure) override;
  bool set_credentials(Handle request, AuthTarget target, const WideBytes& user, const WideBytes& password) override;
  bool require_valid_certificates(Handle request) override;
  bool disable_cookies(Handle request) override;
  bool disable_redirects(Handle request) override;
  bool add_headers(Handle request, const WideBytes& headers) override;
  void limit_body(Handle request, std::size_t bytes) override;
  void limit_headers(Handle request, std::size_t chars) override;
  bool send(Handle request, const std::string& body) override;
  bool receive_response(Handle request) override;
  bool query_data_available(Handle request, std::size_t& available) override;
  bool read_data(Handle request, char* buffer, std::size_t size, std::size_t& read) override;
  bool read_body(Handle request, std::string& body, std::size_t limit) override;
  bool query_raw_headers(Handle request, char* buffer, std::size_t& size) override;
  bool close(Handle handle) override;

  const std::string& load_error() const { return load_error_; }

 private:
  struct Api;
  struct Session;
  struct Connection;
  struct Request;

  Request* request(Handle h);

  std::map<Handle, std::unique_ptr<Session>> sessions_;
  std::map<Handle, std::unique_ptr<Connection>> connections_;
  std::map<Handle, std::unique_ptr<Request>> requests_;
  Handle next_handle_ = 1;
  std::string library_;
  const Api* api_ = nullptr;
  std::string load_error_;
};

}  // namespace feedback
