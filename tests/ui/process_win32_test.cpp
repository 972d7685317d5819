// The program's start on Windows: it works from its own folder, not the drive's root.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ui/process.h"

namespace {

std::wstring current_folder() {
  std::wstring path(GetCurrentDirectoryW(0, nullptr), L'\0');
  path.resize(GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data()));
  return path;
}

TEST(ProcessStart, WorksFromTheProgramsFolderWhereverItWasStarted) {
  std::wstring exe(32768, L'\0');
  exe.resize(GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size())));
  const std::wstring folder = exe.substr(0, exe.find_last_of(L'\\'));
  ASSERT_GT(folder.size(), 3u) << "the test program lies in a drive's root";
  const std::wstring before = current_folder();
  // Started from elsewhere: the root of another drive than the program's.
  ASSERT_TRUE(SetCurrentDirectoryW(folder[0] == L'C' ? L"Z:\\" : L"C:\\"));
  ui::process::start();
  const std::wstring now = current_folder();
  SetCurrentDirectoryW(before.c_str());
  EXPECT_EQ(CompareStringOrdinal(now.c_str(), -1, folder.c_str(), -1, TRUE), CSTR_EQUAL);
}

}  // namespace
