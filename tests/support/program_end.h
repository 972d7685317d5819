#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "ui/ui.h"

// Runs f, which must end the program, and gives the exit code it ended with.
inline int end_code(const std::function<void()>& f) {
  try {
    f();
  } catch (const ui::ProgramEnded& e) {
    return e.code;
  }
  ADD_FAILURE() << "the program did not end";
  return 1000;
}
