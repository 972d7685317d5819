#pragma once
// An HttpEngine over a stepwise HttpTransport, for a client not yet written as an engine: each
// exchange opens a session, a connection and a request, with the client's own redirects turned
// off, and reads the response back through the same steps.
#include <memory>

#include "feedback/net/http_engine.h"
#include "feedback/net/http_transport.h"

namespace feedback::net {

class TransportEngine : public HttpEngine {
 public:
  explicit TransportEngine(HttpTransport& transport) : transport_(transport) {}
  explicit TransportEngine(std::unique_ptr<HttpTransport> transport) : owned_(std::move(transport)), transport_(*owned_) {}
  bool available(std::string& why) override;
  Reply exchange(const Exchange& exchange) override;

 private:
  std::unique_ptr<HttpTransport> owned_;
  HttpTransport& transport_;
};

}  // namespace feedback::net
