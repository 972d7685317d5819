#pragma once
// The HttpTransport on Windows' own HTTP client, WinHTTP, found by name in winhttp.dll when the
// first request is made. It keeps the same contract as the libcurl transport, so a request ends
// the same way on both platforms: HTTP/1.1, certificates always verified, no cookie store, no
// proxy but the one named, redirects only to http and https (at most ten), a request head past
// 1 MiB refused before anything goes out, and the whole exchange bounded by the four timeouts
// added up.
//
// Steps fail as a stepwise client's would: a failure before the request went out (name,
// connection, TLS, a request it will not build) fails send(); a failure before the final
// response's headers (silence, a redirect loop or to another scheme, a header block it cannot
// hand on) fails receive_response(); a body cut short, stalled, past the limit or the time bound
// fails the read, with what arrived kept. WinHTTP ends a body cut short as cleanly as a whole
// one, so the body is measured against its declared length here; transfer codings WinHTTP leaves
// in place (anything but a lone "chunked") are taken off here too. Redirects are followed here,
// not by WinHTTP: the caller's credentials and its Authorization and Cookie lines go only to the
// host the request first went to.
//
// Where WinHTTP does not let it match: it adds "Connection: Keep-Alive" to every request; a body
// whose lone chunked framing WinHTTP takes off ends cleanly even when the last chunk never came,
// and its trailers count only where WinHTTP hands them out; the time bound is checked between
// waits, and a client that keeps its receive timeout fixed once a request is out may pass it by
// up to one receive timeout.
#include <map>
#include <memory>
#include <string>

#include "feedback/net/http_transport.h"

namespace feedback {

class WinHttpTransport : public HttpTransport {
 public:
  // The library (named in UTF-8) is loaded by the first check_platform(), from the system folder
  // only; when it cannot be, that step fails and load_error() says why.
  explicit WinHttpTransport(std::string library = "winhttp.dll");
  ~WinHttpTransport() override;
  WinHttpTransport(const WinHttpTransport&) = delete;
  WinHttpTransport& operator=(const WinHttpTransport&) = delete;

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
  // The most characters of one response's header block, trailers included, as query_raw_headers
  // hands it out: a longer head fails receive_response, longer trailers fail query_raw_headers
  // with the size set past the limit.
  void limit_headers(Handle request, std::size_t chars) override;
  bool send(Handle request, const std::string& body) override;
  bool receive_response(Handle request) override;
  bool query_data_available(Handle request, std::size_t& available) override;
  bool read_data(Handle request, char* buffer, std::size_t size, std::size_t& read) override;
  bool read_body(Handle request, std::string& body, std::size_t limit) override;
  bool query_raw_headers(Handle request, char* buffer, std::size_t& size) override;
  bool close(Handle handle) override;

  const std::string& load_error() const { return load_error_; }
  // The WinHTTP error number of the latest failed step (0: none), with Winsock's timeout (10060,
  // as Wine reports it) given as WinHTTP's own (12002). Failures of this transport's own checks
  // carry the number WinHTTP uses for the same fault.
  unsigned long last_error() const { return last_error_; }

 private:
  struct Api;
  struct Session;
  struct Connection;
  struct Request;
  struct Target;

  Request* request(Handle h);
  bool fail(unsigned long error);
  bool fail_last();
  // The parts of an absolute http or https URL; false, with the error set, for any other.
  bool crack(const std::wstring& url, Target& target, std::wstring& path, std::wstring& extra);
  // A WinHTTP request for the request's current target, with every setting the caller made.
  bool open_hop(Request& r, void* connection);
  bool send_hop(Request& r);
  // Waits for the current hop's response and takes in its header block.
  bool take_response(Request& r);
  // Where the response just taken in sends the request, when it is a redirect to follow.
  bool redirect_target(const Request& r, Target& to, bool& follow);
  bool require_certificates(void* request);
  bool proxy_authorization(Request& r);
  // Puts the trailers that followed the body behind the header block, within the limit.
  void merge_trailers(Request& r);
  // Takes in body bytes until some are ready or the body ended or failed.
  void fill(Request& r);

  std::map<Handle, std::unique_ptr<Session>> sessions_;
  std::map<Handle, std::unique_ptr<Connection>> connections_;
  std::map<Handle, std::unique_ptr<Request>> requests_;
  Handle next_handle_ = 1;
  std::wstring library_;
  const Api* api_ = nullptr;
  std::string load_error_;
  unsigned long last_error_ = 0;
};

}  // namespace feedback
