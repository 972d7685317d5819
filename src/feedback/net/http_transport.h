#pragma once
// A stepwise HTTP client, one operation per step of an exchange, run one exchange at a time by
// net::TransportEngine (feedback/net/transport_engine.h) for a client not written as an engine
// yet: a session (with or without a proxy) holds connections, a connection holds requests; each is
// a handle that close() releases. Strings cross this interface as UTF-16LE bytes, as the desktop
// platform's client takes them; a trailing zero character is allowed and ignored. Each operation
// reports success as a truth value or a non-zero handle.
#include <cstddef>
#include <cstdint>
#include <string>

namespace feedback {

using WideBytes = std::string;  // UTF-16LE

enum class UrlScheme { Http = 1, Https = 2 };

struct UrlComponents {
  UrlScheme scheme = UrlScheme::Http;
  WideBytes host;
  int port = 0;
  WideBytes path;        // "/p", or empty when the URL has none
  WideBytes extra_info;  // what follows the path: "?query", "#fragment", or empty
};

enum class ProxyAccess { None = 1, Named = 3 };
enum class AuthTarget { Server = 0, Proxy = 1 };

class HttpTransport {
 public:
  using Handle = std::uint64_t;  // 0: none

  virtual ~HttpTransport() = default;

  virtual bool check_platform() = 0;
  virtual bool crack_url(const WideBytes& url, UrlComponents& parts) = 0;
  // Named: proxy_name is "host:port" for every scheme, or "http=host:port" for plain HTTP only.
  virtual Handle open_session(ProxyAccess access, const WideBytes& proxy_name) = 0;
  virtual bool set_timeouts(Handle session, int resolve_ms, int connect_ms, int send_ms, int receive_ms) = 0;
  virtual Handle connect(Handle session, const WideBytes& host, int port) = 0;
  virtual Handle open_request(Handle connection, const WideBytes& verb, const WideBytes& object_name,
                              bool secure) = 0;
  // Basic scheme.
  virtual bool set_credentials(Handle request, AuthTarget target, const WideBytes& user,
                               const WideBytes& password) = 0;
  // Certificates must chain to a trusted root and name the host; a request never goes on without.
  virtual bool require_valid_certificates(Handle request) = 0;
  // The client neither stores nor sends cookies by itself.
  virtual bool disable_cookies(Handle request) = 0;
  virtual bool disable_redirects(Handle request) = 0;
  // Header lines separated by CRLF.
  virtual bool add_headers(Handle request, const WideBytes& headers) = 0;
  // The most body bytes the request takes in, counted after any transfer decoding; reading stops
  // there, as after a failed read. Clients that read only when asked need not keep it.
  virtual void limit_body(Handle request, std::size_t bytes) {
    (void)request;
    (void)bytes;
  }
  // The most characters of a response's header block the request takes in, counted as
  // query_raw_headers hands the block out: the status line, the header lines and the trailer lines
  // that may follow a body, CRLF after each; each response of a redirect chain counts alone. A
  // client holds no more than that, whatever the server sends: at the line that would pass the
  // limit it stops taking the response in, and receive_response fails, or, for a client that
  // meets trailer lines only while the body is read, query_raw_headers fails with size set past
  // the limit.
  virtual void limit_headers(Handle request, std::size_t chars) = 0;
  virtual bool send(Handle request, const std::string& body) = 0;
  // Waits for the response (following redirects unless disabled) and its headers.
  virtual bool receive_response(Handle request) = 0;
  virtual bool query_data_available(Handle request, std::size_t& available) = 0;
  virtual bool read_data(Handle request, char* buffer, std::size_t size, std::size_t& read) = 0;
  // The rest of the body appended to `body`, at most `limit` bytes in all: pieces of the size the
  // client reports available until it has no more. False when a read failed or the body went past
  // the limit; what was read stays in `body` either way. A client that holds the whole body may
  // hand it over at once.
  virtual bool read_body(Handle request, std::string& body, std::size_t limit);
  // The final response's status line and headers, CRLF after each line and a blank line at the end
  // (trailer lines, when the body had any, follow it the same way), as UTF-16LE with a zero
  // character behind. When buffer is null or size too small, size receives the bytes needed
  // (terminator included) and the call returns false; on success size receives the bytes written
  // without the terminator.
  virtual bool query_raw_headers(Handle request, char* buffer, std::size_t& size) = 0;
  virtual bool close(Handle handle) = 0;
};

}  // namespace feedback
