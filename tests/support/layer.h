#pragma once
// The window layer as the tests drive it: the end of the program (end_program, a fatal fault)
// becomes a ProgramEnded exception carrying the exit code, so a test sees it and goes on.
#include <gtest/gtest.h>

#include "support/end_hook.h"
#include "ui/headless/headless_backend.h"
#include "ui/ui.h"

namespace test_support {

// A layer on its own backend for each test.
template <class Backend>
class LayerTest : public ::testing::Test {
 protected:
  LayerTest() { throw_on_exit(ui); }

  Backend backend;
  ui::Ui ui{backend};
};

using HeadlessLayerTest = LayerTest<ui::HeadlessBackend>;

}  // namespace test_support
