/*
 * Gives the Linux production engine, a CurlEngine, owned by the caller.
 */
#include "feedback/net/curl_engine.h"
#include "feedback/net/platform_engine.h"

namespace feedback::net {

std::unique_ptr<HttpEngine> make_platform_engine() {
  return std::make_unique<CurlEngine>();
}

}  // namespace feedback::net
