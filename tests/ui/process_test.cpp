// The end of the process, and the layer's end of the program when no test hook replaces it: each
// runs in a child process of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "ui/headless/headless_backend.h"
#include "ui/process.h"
#include "ui/ui.h"

namespace {

class ProcessEnd : public ::testing::Test {
 protected:
  ProcessEnd() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// An exit with `code` as the system reports it: Linux keeps its low 8 bits (-1 is 255), Windows
// all 32.
std::function<bool(int)> exited_with(int code) {
  return [code](int status) {
    return ::testing::ExitedWithCode(code)(status) || ::testing::ExitedWithCode(code & 0xFF)(status);
  };
}

// stderr held in a buffer, so only a flush writes it out.
void buffer_stderr() {
  static char buffer[4096];
  std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
}

TEST_F(ProcessEnd, WritesBufferedOutputAndRunsNoExitRoutines) {
  EXPECT_EXIT(
      {
        buffer_stderr();
        std::atexit([] { std::fputs(" exit routine", stderr); });
        std::fputs("buffered", stderr);
        ui::process::end_now(3);
      },
      ::testing::ExitedWithCode(3), "^buffered$");
}

// The backend a program ends on: it says when it is shut down.
class ShutdownLog : public ui::HeadlessBackend {
 public:
  void shutdown() override { std::fputs("shutdown\n", stderr); }
};

// Without a hook of its own the layer ends the process: end_program after its exit callbacks, a
// fatal fault with -1 and none of them; the backend shuts down first either way.
TEST_F(ProcessEnd, TheLayerEndsTheProcessAfterTheBackendShutDown) {
  const struct {
    const char* name;
    void (*end)(ui::Ui&);
    int code;
    const char* output;
  } cases[] = {
      {"end_program", [](ui::Ui& u) { u.end_program(7); }, 7, "^callback\nshutdown\n$"},
      {"fatal_fault", [](ui::Ui& u) { u.fatal_fault("x"); }, -1, "^shutdown\n$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          buffer_stderr();
          ShutdownLog backend;
          ui::Ui u(backend);
          u.register_exit_callback("x", [] { std::fputs("callback\n", stderr); });
          c.end(u);
        },
        exited_with(c.code), c.output);
  }
}

}  // namespace
