// Buttons and progress bars drawn on the GPU against golden images.
#include <gtest/gtest.h>

#include <string>

#include "engine/display/Quad.h"
#include "engine/textures/Texture.h"
#include "host/display/BitmapData.h"
#include "widgets/StubTextRenderer.h"
#include "widgets/WidgetsRenderTest.h"
#include "widgets/controls/ProgressBar.h"
#include "widgets/controls/ToggleButton.h"
#include "widgets/skins/SmartDisplayObjectStateValueSelector.h"
#include "widgets/textures/Scale3Textures.h"
#include "widgets/textures/Scale9Textures.h"

namespace widgets::controls {
namespace {

using engine::display::Quad;
using host::Ref;
using host::Value;

// Opens the state setter, so that each look can be drawn without input.
class StatefulButton : public ToggleButton {
 public:
  using Button::setCurrentState;
};

class ControlsRenderTest : public widgetstest::WidgetsRenderTest {
 protected:
  void SetUp() override {
    WidgetsRenderTest::SetUp();
    widgetstest::StubTextRenderer::install();
  }
};

TEST_F(ControlsRenderTest, ButtonSkinsAndIconsPerStateFromTheSmartSelector) {
  const host::geom::Rectangle grid(4, 4, 8, 8);
  auto skins = host::make<skins::SmartDisplayObjectStateValueSelector>();
  // The skins mix the kinds of value the selector accepts: a plain texture, a colour, and textures
  // cut in three or nine parts. A change to how any of them is turned into a display object shows
  // up in the golden image.
  skins->setValueForState(Value(quadrantTexture(8, 8)), "up");
  skins->setValueForState(0x3060C0u, "down");
  skins->setValueForState(Value(host::make<textures::Scale3Textures>(quadrantTexture(16, 8), 4, 8)),
                          "disabled");
  skins->defaultSelectedValue =
      Value(host::make<textures::Scale9Textures>(quadrantTexture(16, 16), &grid));
  auto icons = host::make<skins::SmartDisplayObjectStateValueSelector>();
  icons->setValueForState(0xFFFF00u, "up");
  icons->setValueForState(0xFF00FFu, "down");
  // No value is set for "hover", so the icon of that button comes from this default. The skins
  // have no such default.
  icons->defaultValue = 0x00FFFFu;
  icons->defaultSelectedValue = 0xFFFFFFu;
  // Each button is 28 × 18, so the columns cover x 2 to 30 and 34 to 62, and the rows y 2 to 20,
  // 24 to 42 and 44 to 62. None overlaps another.
  const struct {
    const char* state;
    bool selected;
    double x, y;
  } buttons[] = {{"up", false, 2, 2},      {"down", false, 34, 2}, {"disabled", false, 2, 24},
                 {"hover", false, 34, 24}, {"up", true, 2, 44},    {"down", true, 34, 44}};
  for (const auto& b : buttons) {
    auto button = host::make<StatefulButton>();
    button->setStateToSkinFunction(
        host::Function([skins](Button* target, const std::string& state, const Value& old) {
          return skins->updateValue(target, state, old);
        }));
    button->setStateToIconFunction(
        host::Function([icons](Button* target, const std::string& state, const Value& old) {
          return icons->updateValue(target, state, old);
        }));
    button->setSize(28, 18);
    button->setX(b.x);
    button->setY(b.y);
    button->setIsSelected(b.selected);
    // The disabled look is reached through the enabled flag, while the other states are set by
    // name.
    if (std::string(b.state) == "disabled")
      button->setIsEnabled(false);
    else
      button->setCurrentState(b.state);
    stage->addChild(button);
    button->validate();
    // Done after validate(), since the icon is made and placed there. A 6 × 6 icon at (11, 6) sits
    // in the centre: (28 - 6) / 2 and (18 - 6) / 2.
    button->currentIcon()->setWidth(6);
    button->currentIcon()->setHeight(6);
    button->currentIcon()->setX(11);
    button->currentIcon()->setY(6);
  }
  EXPECT_TRUE(matches(*renderAndCapture(), "buttons"));
}

// Neither bar is given a size, so the backgrounds supply it. Padding 2 leaves 52 × 8 inside the
// first and 8 × 36 inside the second.
TEST_F(ControlsRenderTest, ProgressBarsBothWays) {
  auto across = host::make<ProgressBar>();
  across->setBackgroundSkin(host::make<Quad>(56, 12, 0x404040));
  across->setFillSkin(host::make<Quad>(4, 4, 0x40C040));
  across->setPadding(2);
  across->setValue(0.5);
  across->setX(4);
  across->setY(4);
  auto down = host::make<ProgressBar>();
  down->setDirection("vertical");
  down->setBackgroundSkin(host::make<Quad>(12, 40, 0x404040));
  down->setFillSkin(host::make<Quad>(4, 4, 0xC04040));
  down->setPadding(2);
  down->setValue(0.25);
  down->setX(4);
  down->setY(20);
  for (const Ref<ProgressBar>& bar : {across, down}) {
    stage->addChild(bar);
    bar->validate();
  }
  EXPECT_TRUE(matches(*renderAndCapture(), "progress_bars"));
}

}  // namespace
}  // namespace widgets::controls
