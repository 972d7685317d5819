// Windows has no HTTP client yet: every request fails the platform check (status 700) until the
// WinHTTP transport replaces this file's contents.
#include "feedback/net/platform_transport.h"

namespace feedback {

namespace {

// A client that refuses every operation: each truth-valued call returns false and each
// handle-returning call gives 0, the value that means no handle.
class NoTransport : public HttpTransport {
 public:
  // Reports the platform as having no usable client; every later step would fail the same way.
  bool check_platform() override { return false; }
  bool crack_url(const WideBytes&, UrlComponents&) override { return false; }
  Handle open_session(ProxyAccess, const WideBytes&) override { return 0; }
  bool set_timeouts(Handle, int, int, int, int) override { return false; }
  Handle connect(Handle, const WideBytes&, int) override { return 0; }
  Handle open_request(Handle, const WideBytes&, const WideBytes&, bool) override { return 0; }
  bool set_credentials(Handle, AuthTarget, const WideBytes&, const WideBytes&) override { return false; }
  bool require_valid_certificates(Handle) override { return false; }
  bool disable_cookies(Handle) override { return false; }
  bool disable_redirects(Handle) override { return false; }
  bool add_headers(Handle, const WideBytes&) override { return false; }
  // Returns nothing that could signal failure, so the limit is dropped; no request handle exists
  // to apply it to, since open_request gives 0.
  void limit_headers(Handle, std::size_t) override {}
  bool send(Handle, const std::string&) override { return false; }
  bool receive_response(Handle) override { return false; }
  // read_body is not overridden, so the base version reads in pieces through these two calls, and
  // both fail here.
  bool query_data_available(Handle, std::size_t&) override { return false; }
  bool read_data(Handle, char*, std::size_t, std::size_t&) override { return false; }
  bool query_raw_headers(Handle, char*, std::size_t&) override { return false; }
  bool close(Handle) override { return false; }
};

}  // namespace

// Each call gives a new stateless object owned by the caller.
std::unique_ptr<HttpTransport> make_platform_transport() { return std::make_unique<NoTransport>(); }

}  // namespace feedback
