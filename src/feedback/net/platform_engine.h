#pragma once
// The platform's production HTTP engine: libcurl on Linux (platform_engine_linux.cpp), WinHTTP on
// Windows (platform_engine_win32.cpp). The build picks the file.
#include <memory>

#include "feedback/net/http_engine.h"

namespace feedback::net {

std::unique_ptr<HttpEngine> make_platform_engine();

}  // namespace feedback::net
