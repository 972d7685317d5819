/*
 * Builds a headless backend and a `Ui` over it, and checks that a fresh `Ui` reports "MainBar" as
 * not loaded.
 */
#include <gtest/gtest.h>
#include "ui/headless/headless_backend.h"
TEST(Smoke, Builds) { ui::HeadlessBackend b; ui::Ui u(b); EXPECT_FALSE(u.is_window_loaded("MainBar")); }
