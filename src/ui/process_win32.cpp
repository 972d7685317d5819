// The process on Windows.
#include "ui/process.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace ui::process {

namespace {

// The folder of the running executable; empty when it cannot be known.
std::wstring program_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    if (path.size() >= 32768) return {};  // longer than any path Windows allows
    path.resize(path.size() * 2);         // it was cut short
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  // A drive's root keeps its backslash: "C:" alone names the drive's current folder.
  return path.substr(0, slash == 2 && path[1] == L':' ? slash + 1 : slash);
}

}  // namespace

void start() {
  if (const std::wstring folder = program_folder(); !folder.empty()) SetCurrentDirectoryW(folder.c_str());
  // Windows' heap is left as it is: it already serves large blocks from allocations of their own.
}

void end_now(int code) {
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace ui::process
