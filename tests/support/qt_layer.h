#pragma once
// A layer on the Qt backend for each test, in the test program's one QApplication.
#include "support/layer.h"
#include "support/qt_application.h"
#include "ui/qt/backend.h"

namespace test_support {

namespace detail {
// A base that comes before the layer's, so the application is there when the backend is made.
struct WithQtApplication {
  WithQtApplication() { qt_application(); }
};
}  // namespace detail

class QtLayerTest : private detail::WithQtApplication, public LayerTest<ui::qt::QtBackend> {};

}  // namespace test_support
