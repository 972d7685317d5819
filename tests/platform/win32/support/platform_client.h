#pragma once
// The production HTTP client of this platform, for tests that derive from it or load it by name.
#include "feedback/net/winhttp_engine.h"

namespace test_platform {

using PlatformClient = feedback::net::WinHttpEngine;
inline constexpr const char* kMissingClientLibrary = "qingwu-no-such-winhttp.dll";

}  // namespace test_platform
