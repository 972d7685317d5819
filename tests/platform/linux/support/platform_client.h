#pragma once
// The production HTTP client of this platform, for tests that derive from it or load it by name.
#include "feedback/net/curl_engine.h"

namespace test_platform {

using PlatformClient = feedback::net::CurlEngine;
inline constexpr const char* kMissingClientLibrary = "libqingwu-no-such-curl.so.4";

}  // namespace test_platform
