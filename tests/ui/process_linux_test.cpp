// The program's start on Linux, in a child process of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "ui/process.h"

namespace {

TEST(ProcessStart, WorksFromTheProgramsFolderWhereverItWasStarted) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path folder = std::filesystem::canonical("/proc/self/exe").parent_path();
  ASSERT_NE(folder, "/");
  EXPECT_EXIT(
      {
        if (::chdir("/") != 0) std::_Exit(2);
        ui::process::start();
        std::_Exit(std::filesystem::current_path() == folder ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
