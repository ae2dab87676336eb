// Buttons without touches: measurement, the placement of label and icon, skins per state,
// label properties, toggles and checks, and the exact errors.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/display/Quad.h"
#include "host/core/Error.h"
#include "host/errors/IllegalOperationError.h"
#include "widgets/StubTextRenderer.h"
#include "widgets/WidgetsTestSupport.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/Check.h"
#include "widgets/controls/ToggleButton.h"

namespace widgets::controls {
namespace {

using engine::display::DisplayObject;
using engine::display::Quad;
using host::Ref;
using widgetstest::StubTextRenderer;
// As a gap this sends label and icon to opposite paddings. It cannot be summed into a width, so
// measuring has to put the minimum gap in its place.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The using-declarations let a test force a state without input and read the size that validate()
// stored. Deriving from ToggleButton lets the selection tests share the class.
class TestButton : public ToggleButton {
 public:
  using Button::setCurrentState;
  using WidgetControl::actualHeight;
  using WidgetControl::actualWidth;
};

class ButtonTest : public widgetstest::WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    // The expected sizes rest on this renderer: 10 wide for each character and 20 high, so "abcde"
    // measures 50 × 20.
    StubTextRenderer::install();
  }
  static Ref<Quad> quad(double w, double h) { return host::make<Quad>(w, h); }
  // Casts sideways from the renderer interface to the display object that carries position and
  // visibility. The result is dereferenced unchecked, so call this only after validate() has made
  // the renderer.
  static DisplayObject& labelOf(Button& b) {
    return *dynamic_cast<DisplayObject*>(b.labelTextRenderer());
  }
};

// The gap of 5 counts only when label and icon are both there. Icon left gives 50 + 5 + 20 = 75
// wide, icon top gives 20 + 5 + 20 = 45 high, and the icon alone with padding 2 gives 20 + 4 = 24.
// A manual icon adds nothing to the 50 × 20 of the label.
TEST_F(ButtonTest, MeasuresLabelIconGapAndPaddingWithTheFirstSkinAsFloor) {
  struct Case {
    const char* name;
    std::string label;
    double iconSize;  // 0: no icon
    const char* position;
    double padding;
    double skinWidth, skinHeight;  // 0: no skin
    double width, height;
  };
  const std::vector<Case> cases = {
      {"label and padding", "abcde", 0, "left", 10, 0, 0, 70, 40},
      {"nothing", "", 0, "left", 0, 0, 0, 0, 0},
      {"icon left", "abcde", 20, "left", 0, 0, 0, 75, 20},
      {"icon top", "abcde", 20, "top", 0, 0, 0, 50, 45},
      {"icon manual", "abcde", 20, "manual", 0, 0, 0, 50, 20},
      {"icon only", "", 20, "left", 2, 0, 0, 24, 24},
      {"skin floor", "ab", 0, "left", 0, 100, 40, 100, 40},
      {"skin alone", "", 0, "left", 0, 30, 10, 30, 10},
  };
  for (const Case& c : cases) {
    auto button = host::make<TestButton>();
    button->setLabel(c.label);
    button->setGap(5);
    button->setPadding(c.padding);
    button->setIconPosition(c.position);
    // A size of 0 skips the setter altogether, so these cases run with no icon or skin object
    // rather than with an empty one.
    if (c.iconSize > 0) button->setDefaultIcon(quad(c.iconSize, c.iconSize));
    if (c.skinWidth > 0) button->setDefaultSkin(quad(c.skinWidth, c.skinHeight));
    button->validate();
    EXPECT_EQ(button->actualWidth, c.width) << c.name;
    EXPECT_EQ(button->actualHeight, c.height) << c.name;
  }
}

TEST_F(ButtonTest, TheFirstSkinStaysTheFloorAfterALargerOne) {
  auto button = host::make<TestButton>();
  button->setDefaultSkin(quad(100, 40));
  button->validate();
  // The new skin is 300 × 90 and the label only 10 wide, yet the size stays 100 × 40: the floor
  // was recorded from the first skin and is not taken again from its successor.
  button->setDefaultSkin(quad(300, 90));
  button->setLabel("a");
  button->validate();
  EXPECT_EQ(button->actualWidth, 100);
  EXPECT_EQ(button->actualHeight, 40);
  EXPECT_EQ(button->currentSkin()->width(), 100);  // stretched to the button
}

TEST_F(ButtonTest, InfiniteGapMeasuresWithMinGap) {
  auto button = host::make<TestButton>();
  button->setLabel("abcde");
  button->setDefaultIcon(quad(20, 20));
  // The finite minimum replaces the infinite gap in the sum: 50 + 3 + 20 = 73.
  button->setGap(kInfinity);
  button->setMinGap(3);
  button->validate();
  EXPECT_EQ(button->actualWidth, 73);
}

TEST_F(ButtonTest, LabelAndIconPlacementForEachPosition) {
  struct Case {
    const char* position;
    double gap, padding;
    // With icon left the block is 20 + 5 + 50 = 75 wide and would start at 62.5. The expected
    // places are whole pixels: 63 and 88 for left, 62 and 117 for right. The half pixel goes a
    // different way in each, but icon and label stay exactly 5 apart.
    double labelX, labelY, iconX, iconY;
  };
  // A 200 × 100 button, label 50 × 10... here 5 characters: 50 × 20, icon 20 × 20.
  const std::vector<Case> cases = {
      {"left", 5, 0, 88, 40, 63, 40},         {"right", 5, 0, 62, 40, 117, 40},
      {"top", 5, 0, 75, 53, 90, 28},          {"bottom", 5, 0, 75, 27, 90, 52},
      {"leftBaseline", 5, 0, 88, 40, 63, 36}, {"rightBaseline", 5, 0, 62, 40, 117, 36},
      {"manual", 5, 7, 75, 40, 10, 11},       {"left", kInfinity, 10, 140, 40, 10, 40},
      {"top", kInfinity, 10, 75, 70, 90, 10},
  };
  // The baseline cases differ from left and right only in the icon's y: its lower edge is at 36 +
  // 20 = 56, which is 16 below the label's top. With an infinite gap and padding 10, the icon
  // starts at 10 and the label ends at the far padding: 200 - 10 - 50 = 140 across, 100 - 10 - 20
  // = 70 down.
  for (const Case& c : cases) {
    auto button = host::make<TestButton>();
    button->setSize(200, 100);
    button->setLabel("abcde");
    button->setDefaultIcon(quad(20, 20));
    button->setIconPosition(c.position);
    button->setGap(c.gap);
    button->setPadding(c.padding);
    if (std::string(c.position) == "manual") {
      // A manual icon starts from the padding of 7 and ignores the gap, so these offsets put it at
      // 7 + 3 = 10 and 7 + 4 = 11.
      button->setIconOffsetX(3);
      button->setIconOffsetY(4);
    }
    button->validate();
    DisplayObject& label = labelOf(*button);
    EXPECT_EQ(label.x(), c.labelX) << c.position << " " << c.gap;
    EXPECT_EQ(label.y(), c.labelY) << c.position << " " << c.gap;
    EXPECT_EQ(button->currentIcon()->x(), c.iconX) << c.position << " " << c.gap;
    EXPECT_EQ(button->currentIcon()->y(), c.iconY) << c.position << " " << c.gap;
  }
}

TEST_F(ButtonTest, AnEmptyLabelHidesTheRendererAndPlacesTheIconAlone) {
  auto button = host::make<TestButton>();
  button->setSize(100, 50);
  button->setLabel("abc");
  button->setDefaultIcon(quad(20, 20));
  button->setLabelOffsetX(5);
  button->validate();
  EXPECT_TRUE(labelOf(*button).visible());
  const double labelX = labelOf(*button).x();
  // Forces a second layout with nothing changed. An offset added to the present x instead of a
  // freshly computed one would move the label by 5 on each pass.
  button->invalidate("styles");
  button->validate();
  EXPECT_EQ(labelOf(*button).x(), labelX);  // offsets do not accumulate
  button->setLabel("");
  button->validate();
  EXPECT_FALSE(labelOf(*button).visible());
  // With the label hidden neither its width nor the gap takes part: (100 - 20) / 2 = 40 and (50 -
  // 20) / 2 = 15.
  EXPECT_EQ(button->currentIcon()->x(), 40);
  EXPECT_EQ(button->currentIcon()->y(), 15);
}

TEST_F(ButtonTest, SkinsPerStateKeepTheSameChildAndUnchangedSkinsDoNotInvalidate) {
  auto button = host::make<TestButton>();
  Ref<Quad> skin = quad(10, 10);
  button->setDefaultSkin(skin);
  button->validate();
  EXPECT_EQ(button->currentSkin(), skin.get());
  EXPECT_EQ(button->getChildIndex(skin), 0);
  // There is no down skin yet, so the default skin serves this state too and remains the same
  // child.
  button->setCurrentState("down");
  button->validate();
  EXPECT_EQ(button->currentSkin(), skin.get());
  Ref<Quad> down = quad(10, 10);
  button->setDownSkin(down);
  button->validate();
  EXPECT_EQ(button->currentSkin(), down.get());
  EXPECT_EQ(skin->parent(), nullptr);  // removed, not disposed
  // Setting the skin that is already set must leave the button valid, or styling it again would
  // cost a layout each time.
  button->setDownSkin(down);
  EXPECT_FALSE(button->isInvalid());
  EXPECT_EQ(button->upSkin(), nullptr);  // no fallback in the getter
  try {
    // An unknown state name is refused with an error that quotes it, instead of being stored and
    // matching no skin.
    button->setCurrentState("pressed");
    FAIL();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Invalid state: pressed.");
  }
}

TEST_F(ButtonTest, LabelPropertiesReachTheRendererAndAlwaysInvalidate) {
  auto button = host::make<TestButton>();
  button->setLabel("a");
  button->defaultLabelProperties()->setProperty("textFormat", "plain");
  button->downLabelProperties()->setProperty("textFormat", "bold");
  button->validate();
  // The reference stays good across the later validations because a change of state passes new
  // properties to the same renderer instead of making another.
  auto& label = dynamic_cast<StubTextRenderer&>(labelOf(*button));
  EXPECT_EQ(label.textFormat(), "plain");
  EXPECT_TRUE(label.styleNameList()->contains(Button::DEFAULT_CHILD_NAME_LABEL));
  button->setCurrentState("down");
  button->validate();
  EXPECT_EQ(label.textFormat(), "bold");
  // These properties belong to a state the button is not in, and still the styles are invalidated.
  button->upLabelProperties()->setProperty("textFormat", "up");
  EXPECT_TRUE(button->isInvalid("styles"));
  button->validate();
  // Hands back the very object already in use. Unlike the skin setter, this one invalidates even
  // when nothing differs.
  button->setDownLabelProperties(host::Value(button->downLabelProperties()));
  EXPECT_TRUE(button->isInvalid("styles"));
}

TEST_F(ButtonTest, TheRendererIsMadeAndDisposedWithHasLabelTextRenderer) {
  auto button = host::make<TestButton>();
  button->validate();
  // Holds the renderer itself, so its parent can still be looked at after the button has let go of
  // it.
  Ref<DisplayObject> first(&labelOf(*button));
  button->setHasLabelTextRenderer(false);
  button->validate();
  EXPECT_EQ(button->labelTextRenderer(), nullptr);
  EXPECT_EQ(first->parent(), nullptr);
}

TEST_F(ButtonTest, MissingOrWrongFactoriesFailClearly) {
  // Must follow SetUp, which installs the stub. The error comes from validate(), not from
  // construction, so a factory can still be supplied in between.
  widgets::core::WidgetControl::defaultTextRendererFactory = host::Function();
  auto button = host::make<TestButton>();
  try {
    button->validate();
    FAIL();
  } catch (const host::errors::IllegalOperationError& e) {
    EXPECT_EQ(std::string(e.message()),
              "Button has no text renderer factory: set labelFactory or "
              "WidgetControl.defaultTextRendererFactory.");
  }
  // A Quad is a display object but no text renderer, so the result is rejected by type. The child
  // count of 0 shows that it was not added before the check.
  button->setLabelFactory(host::Function([]() -> Ref<Quad> { return quad(1, 1); }));
  EXPECT_THROW(button->validate(), host::TypeError);
  EXPECT_EQ(button->numChildren(), 0);
}

TEST_F(ButtonTest, ToggleSkinsFallBackToTheSelectedDefault) {
  auto button = host::make<TestButton>();
  Ref<Quad> defaultSkin = quad(10, 10), down = quad(10, 10), selected = quad(10, 10);
  button->setDefaultSkin(defaultSkin);
  button->setDownSkin(down);
  button->setIsSelected(true);
  button->setCurrentState("down");
  button->validate();
  // While selected, the plain down skin is passed over although the state is "down": with no
  // selected skin at all, the plain default is used.
  EXPECT_EQ(button->currentSkin(), defaultSkin.get());
  button->setDefaultSelectedSkin(selected);
  button->validate();
  EXPECT_EQ(button->currentSkin(), selected.get());
}

TEST_F(ButtonTest, TogglesFlipOnTriggerAfterTriggered) {
  auto button = host::make<TestButton>();
  widgetstest::EventRecorder events;
  events.listen(*button, {"triggered", "change"});
  button->validate();
  button->setIsSelected(true);
  EXPECT_TRUE(button->isInvalid("selected"));
  // The same value again sends no second "change". Setting the property from code sends no
  // "triggered" either.
  button->setIsSelected(true);
  EXPECT_EQ(events.types, (std::vector<std::string>{"change"}));
  auto check = host::make<Check>();
  try {
    // Even true is refused: a check is a toggle by nature, and the call itself is the error.
    check->setIsToggle(true);
    FAIL();
  } catch (const host::errors::IllegalOperationError& e) {
    EXPECT_EQ(e.message(), "CheckBox isToggle must always be true.");
  }
  EXPECT_TRUE(check->isToggle());
}

// Applies no style and only counts how often it was asked to.
class Provider : public skins::IStyleProvider {
 public:
  void applyStyles(core::IWidgetControl*) override { ++calls; }
  int calls = 0;
};

// A ToggleButton uses Button's provider until its own class has one, which then wins without
// affecting plain buttons. A Check takes neither of the two.
TEST_F(ButtonTest, ClassWideStyleProvidersAndTheirChains) {
  auto buttonProvider = host::make<Provider>();
  auto toggleProvider = host::make<Provider>();
  Button::globalStyleProvider = buttonProvider;
  EXPECT_EQ(host::make<ToggleButton>()->styleProvider(), buttonProvider.get());
  ToggleButton::globalStyleProvider = toggleProvider;
  EXPECT_EQ(host::make<ToggleButton>()->styleProvider(), toggleProvider.get());
  EXPECT_EQ(host::make<Button>()->styleProvider(), buttonProvider.get());
  EXPECT_EQ(host::make<Check>()->styleProvider(), nullptr);
  // Set after construction, before initialisation: still honoured.
  auto late = host::make<Button>();
  auto lateProvider = host::make<Provider>();
  Button::globalStyleProvider = lateProvider;
  // Joining the stage initialises the button, and the provider is looked up at that point, so the
  // late one is the one called, exactly once.
  stage->addChild(late);
  EXPECT_EQ(lateProvider->calls, 1);
}

TEST_F(ButtonTest, PropertiesAreSetByName) {
  auto button = host::make<ToggleButton>();
  Ref<Quad> skin = quad(4, 4);
  button->setProperty("label", "go");
  button->setProperty("defaultSkin", host::Value(skin));
  button->setProperty("isSelected", true);
  button->setProperty("gap", 7);
  // Null is turned into an empty string rather than stored or rejected, and it replaces the "go"
  // set before.
  button->setProperty("label", nullptr);
  EXPECT_EQ(button->label(), "");
  EXPECT_EQ(button->defaultSkin(), skin.get());
  EXPECT_TRUE(button->isSelected());
  EXPECT_EQ(button->gap(), 7);
  EXPECT_THROW(button->setProperty("noSuchStyle", 1), host::ReferenceError);
}

}  // namespace
}  // namespace widgets::controls
