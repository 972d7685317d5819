/*
 * Gives the Windows production engine: a TransportEngine owning a WinHttpTransport it runs each
 * exchange over.
 */
#include "feedback/net/winhttp_transport.h"
#include "feedback/net/platform_engine.h"
#include "feedback/net/transport_engine.h"

namespace feedback::net {

std::unique_ptr<HttpEngine> make_platform_engine() {
  return std::make_unique<TransportEngine>(std::make_unique<WinHttpTransport>());
}

}  // namespace feedback::net
