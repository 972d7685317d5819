// The layer's headers after the X11 headers: X11 defines a global Font type and macros such as
// None, which the template and picture types must not meet. This file compiling is the test.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "common/picture.h"
#include "common/window_template.h"
#include "ui/ui.h"

TEST(X11HeadersFirst, TemplateTypesKeepTheirNames) {
  const common::Font font;
  EXPECT_EQ(font.size, 9);
  EXPECT_TRUE(common::kind_info(common::ControlKind::Inert).look == common::ControlLook::Unseen);
  const common::WindowTemplate t;
  EXPECT_EQ(t.border, common::Border::Fixed);
  const ::Font x_font = 0;  // X11's own, still there
  EXPECT_EQ(x_font, 0u);
}
