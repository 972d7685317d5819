#include "feedback/net/platform_transport.h"
#include "feedback/net/winhttp_transport.h"

namespace feedback {

std::unique_ptr<HttpTransport> make_platform_transport() { return std::make_unique<WinHttpTransport>(); }

}  // namespace feedback
