// State value selectors: fallbacks, the selected branch, and the smart selector's builders
// with their reuse of display objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/textures/SubTexture.h"
#include "host/core/Error.h"
#include "widgets/WidgetsTestSupport.h"
#include "widgets/core/IToggle.h"
#include "widgets/display/Scale9Image.h"
#include "widgets/skins/SmartDisplayObjectStateValueSelector.h"
#include "widgets/skins/StateValueSelector.h"
#include "widgets/skins/StateWithToggleValueSelector.h"

namespace widgets::skins {
namespace {

using engine::display::DisplayObject;
using host::Ref;
using host::Value;
using widgetstest::FakeTexture;

// A target that is a toggle.
class Toggle : public widgetstest::TestControl, public virtual core::IToggle {
 public:
  bool isSelected() const override { return selected; }
  void setIsSelected(bool value) override { selected = value; }
  bool selected = false;
};

// The plain selector treats 0, false, an empty string and null as no value, so each gives the
// default 5, while "up" and 7 come back as stored. The toggle selector at the end has a narrower
// rule: its stored 0 is returned.
TEST(StateValueSelector, FalsyValuesFallBackToTheDefault) {
  struct Case {
    Value stored;
    Value expected;
  };
  for (const Case& c :
       {Case{0, 5}, Case{false, 5}, Case{"", 5}, Case{nullptr, 5}, Case{"up", "up"}, Case{7, 7}}) {
    auto plain = host::make<StateValueSelector>();
    plain->defaultValue = 5;
    plain->setValueForState(c.stored, "up");
    EXPECT_EQ(plain->updateValue(nullptr, "up"), c.expected) << c.stored.toString();
  }
  auto toggle = host::make<StateWithToggleValueSelector>();
  toggle->defaultValue = 5;
  toggle->setValueForState(0, "up");
  EXPECT_EQ(toggle->updateValue(nullptr, "up"), Value(0));  // only null is missing here
}

TEST(StateWithToggleValueSelector, TheSelectedBranchNeverTakesTheUnselectedValue) {
  auto selector = host::make<StateWithToggleValueSelector>();
  selector->setValueForState("down", "down");
  selector->defaultValue = "default";
  auto target = host::make<Toggle>();
  target->selected = true;
  // The unselected table has a value for "down", but a selected target skips it. With nothing
  // stored for the selected state, the lookup tries defaultSelectedValue, unset so far, and then
  // defaultValue.
  EXPECT_EQ(selector->updateValue(target.get(), "down"), Value("default"));
  selector->defaultSelectedValue = "selectedDefault";
  EXPECT_EQ(selector->updateValue(target.get(), "down"), Value("selectedDefault"));
  // The third argument true files the value in the selected table, so one state name can hold two
  // values: "down" unselected and "selectedDown" selected.
  selector->setValueForState("selectedDown", "down", true);
  EXPECT_EQ(selector->updateValue(target.get(), "down"), Value("selectedDown"));
  // A target that is no toggle always reads the unselected table.
  auto plain = host::make<widgetstest::TestControl>();
  EXPECT_EQ(selector->updateValue(plain.get(), "down"), Value("down"));
  EXPECT_EQ(selector->getValueForState("up"), Value(nullptr));
  // Clearing hands back the value it removed, so a second clear of the same state returns null.
  // Without a third argument it works on the unselected value.
  EXPECT_EQ(selector->clearValueForState("down"), Value("down"));
  EXPECT_EQ(selector->clearValueForState("down"), Value(nullptr));
}

class SmartSelectorTest : public widgetstest::WidgetsTest {
 protected:
  // gtest constructs a new fixture object for each test, so values stored here in one test do not
  // reach the next.
  Ref<SmartDisplayObjectStateValueSelector> selector =
      host::make<SmartDisplayObjectStateValueSelector>();
};

TEST_F(SmartSelectorTest, ValuesWithoutABuilderAreRefusedByTheirExactClass) {
  auto texture = host::make<FakeTexture>(10, 10);
  auto image = host::make<engine::display::Image>(texture);
  try {
    // The refusal comes when the value is stored, not when it is looked up. If nothing is thrown,
    // FAIL() returns from the test at once.
    selector->setValueForState(Value(image), "up");
    FAIL();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Handler for value type [class Image] has not been set.");
  }
  // A sub-texture is not a texture for the table.
  selector->clearValueTypeHandler(engine::textures::SubTexture::staticClassInfo());
  // The variable is typed as Texture, yet the value is refused: the builder is looked up by the
  // object's runtime class, and the builder for the base class does not stand in for the one
  // removed above.
  Ref<engine::textures::Texture> sub = engine::textures::Texture::fromTexture(texture);
  EXPECT_THROW(selector->setValueForState(Value(sub), "up"), host::ArgumentError);
  selector->setValueForState(Value(texture), "up");  // a plain texture still works
  selector->setValueForState(nullptr, "down");       // null needs no builder
  // Assigning defaultValue runs no builder check, so the text is accepted here. The error appears
  // when "hover", which has no value of its own, falls back to it.
  selector->defaultValue = Value("text");
  try {
    selector->updateValue(nullptr, "hover");
    FAIL();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Invalid value: text");
  }
}

TEST_F(SmartSelectorTest, TexturesReuseOnlyAnImageOfExactlyThatClass) {
  auto first = host::make<FakeTexture>(10, 10);
  auto second = host::make<FakeTexture>(20, 5);
  selector->setValueForState(Value(first), "up");
  selector->setValueForState(Value(second), "down");
  Ref<DisplayObject> up = selector->updateValue(nullptr, "up").as<DisplayObject>();
  auto* image = dynamic_cast<engine::display::Image*>(up.get());
  ASSERT_NE(image, nullptr);
  // The object from the last call goes back in as the third argument. Since it is already an
  // Image, it gets the second texture and is returned again instead of a new one, and its width
  // goes from 10 to 20.
  Ref<DisplayObject> down = selector->updateValue(nullptr, "down", Value(up)).as<DisplayObject>();
  EXPECT_EQ(down.get(), up.get());
  EXPECT_EQ(image->texture(), second.get());
  EXPECT_EQ(image->width(), 20);  // readjusted to the new texture
  // A Quad cannot serve for a texture, so the selector leaves it alone and builds a new Image.
  auto quad = host::make<engine::display::Quad>(1, 1);
  Ref<DisplayObject> fresh = selector->updateValue(nullptr, "up", Value(quad)).as<DisplayObject>();
  EXPECT_NE(fresh.get(), quad.get());
  EXPECT_NE(dynamic_cast<engine::display::Image*>(fresh.get()), nullptr);
}

TEST_F(SmartSelectorTest, ColoursRecolourTheSameQuad) {
  selector->setValueForState(0xFF0000u, "up");
  selector->setValueForState(0x00FF00u, "down");
  Ref<DisplayObject> up = selector->updateValue(nullptr, "up").as<DisplayObject>();
  auto* quad = dynamic_cast<engine::display::Quad*>(up.get());
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->color(), 0xFF0000u);
  EXPECT_EQ(quad->width(), 1);
  // Both states hold colours, so the quad built for "up" is kept and repainted. The raw quad
  // pointer stays valid because up still holds a reference.
  Ref<DisplayObject> down = selector->updateValue(nullptr, "down", Value(up)).as<DisplayObject>();
  EXPECT_EQ(down.get(), up.get());
  EXPECT_EQ(quad->color(), 0x00FF00u);
}

TEST_F(SmartSelectorTest, SliceTexturesBuildSliceImagesAndPropertiesApplyToEveryResult) {
  const host::geom::Rectangle grid(10, 10, 10, 10);
  auto textures = host::make<textures::Scale9Textures>(host::make<FakeTexture>(30, 30), &grid);
  selector->setValueForState(Value(textures), "up");
  selector->setValueForState(0x123456u, "down");
  selector->displayObjectProperties()->setDynamic("alpha", 0.5);
  Ref<DisplayObject> up = selector->updateValue(nullptr, "up").as<DisplayObject>();
  EXPECT_NE(dynamic_cast<display::Scale9Image*>(up.get()), nullptr);
  EXPECT_EQ(up->alpha(), 0.5);
  EXPECT_EQ(up->width(), 30);
  // The slice image cannot show a plain colour, so another object is built, and it must receive
  // the alpha of 0.5 as well.
  Ref<DisplayObject> down = selector->updateValue(nullptr, "down", Value(up)).as<DisplayObject>();
  EXPECT_EQ(down->alpha(), 0.5);
  // Handing the colour's own object back takes the reuse path, which has to end with the same
  // alpha as the build path.
  Ref<DisplayObject> again =
      selector->updateValue(nullptr, "down", Value(down)).as<DisplayObject>();
  EXPECT_EQ(again.get(), down.get());
  EXPECT_EQ(again->alpha(), 0.5);
}

}  // namespace
}  // namespace widgets::skins
