#pragma once
// Which platform the tests run on, for the few expectations that differ (each says why).
namespace test_platform {

inline constexpr bool kWindows = false;

}  // namespace test_platform
