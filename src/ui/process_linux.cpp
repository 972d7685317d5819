// The process on Linux (glibc).
#include "ui/process.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ui::process {

namespace {

// The folder of the running executable, with links resolved; empty when it cannot be known.
std::string program_folder() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      break;
    }
    path.resize(path.size() * 2);  // it may have been cut short
  }
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

void start() {
  if (const std::string folder = program_folder(); !folder.empty()) (void)::chdir(folder.c_str());
  // Memory given back when windows close: large blocks (backing stores, decoded pictures) always
  // come from their own mappings, and threads share the main heap instead of keeping heaps of
  // their own.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_ARENA_MAX, 1);
}

void end_now(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace ui::process
