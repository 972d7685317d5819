#pragma once
// The end of the program for tests and benchmarks: the layer's exit hook, which by default ends the
// process (ui/process.h), throws ProgramEnded with the exit code instead, so the caller sees the
// end and goes on.
#include "ui/ui.h"

namespace test_support {

inline void throw_on_exit(ui::Ui& ui) {
  ui.set_exit_hook([](int code) { throw ui::ProgramEnded{code}; });
}

}  // namespace test_support
