#pragma once
// The one QApplication of a program that shows windows for a test or a benchmark: made when first
// needed (offscreen unless a platform is set) and kept until the program ends.
#include <QApplication>

namespace test_support {

inline QApplication& qt_application() {
  static int argc = 1;
  static char name[] = "qingwu_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace test_support
