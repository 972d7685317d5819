#pragma once
// The platform's production HTTP client: libcurl on Linux (platform_transport_linux.cpp), WinHTTP
// on Windows (platform_transport_win32.cpp). The build picks the file.
#include <memory>

#include "feedback/net/http_transport.h"

namespace feedback {

std::unique_ptr<HttpTransport> make_platform_transport();

}  // namespace feedback
