// Control tests on the real GPU (the engine's drawing fixture) with golden images of this
// library and its static state put back after each test.
#pragma once

#include <string_view>

#include "engine/display/RenderTestSupport.h"
#include "support/Golden.h"
#include "widgets/resetForTests.h"

namespace widgetstest {

class WidgetsRenderTest : public rendertest::RenderTest {
 protected:
  void TearDown() override {
    widgets::resetForTests();
    RenderTest::TearDown();
  }
  static testing::AssertionResult matches(const host::display::BitmapData& image,
                                          std::string_view name) {
    return testsupport::matchesGolden(image, "widgets", name, 2);
  }
};

}  // namespace widgetstest
