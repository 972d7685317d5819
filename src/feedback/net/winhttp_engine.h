#pragma once
// The HTTP engine on Windows' own client, WinHTTP, found by name in winhttp.dll (the system folder
// only) when first asked. One exchange per call, over a session of its own: HTTP/1.1, certificates
// always verified, no cookie store, no redirects, no proxy but the one named, the request target
// sent as the core escaped it. WinHTTP moves the bytes; the core pieces read the reply (framing,
// codings, limits) exactly as on the other platform.
//
// The exchange ends by its deadline whatever WinHTTP's own timeouts do, and a response head past
// its limit ends it early (feedback/net/winhttp_watchdog.h).
//
// Where WinHTTP does not let it match the other platform (each measured under Wine 8):
// - it adds "Connection: Keep-Alive" to every request;
// - a lone chunked framing is taken off by WinHTTP itself: its trailers are dropped (so they never
//   pass the header limit either), and its chunk sizes are read as WinHTTP reads them (2^64 + 5 as
//   5, "0x5" and "-5" as 5);
// - a reply that begins with 100 Continue fails inside WinHTTP, with nothing of it to read, and so
//   does a status line with no space after its code ("HTTP/1.1 200", 12152);
// - the head is handed out only once it is whole, so a head past its limit is cut only as soon as
//   the watchdog can tell: when its lines pile up on the socket, or when the process has grown by
//   far more than a head within the limit makes it grow; until then WinHTTP holds what came;
// - it answers a proxy's challenge with the proxy credentials by itself as well.

#include <string>

#include "feedback/net/http_engine.h"

namespace feedback::net {

class WinHttpEngine : public HttpEngine {
 public:
  // The library, named in UTF-8.
  explicit WinHttpEngine(std::string library = "winhttp.dll");

  bool available(std::string& why) override;
  Reply exchange(const Exchange& exchange) override;

  // Why the library could not be loaded, once available() said it cannot.
  const std::string& load_error() const { return load_error_; }

 private:
  struct Api;
  std::string library_;
  const Api* api_ = nullptr;
  std::string load_error_;
};

}  // namespace feedback::net
