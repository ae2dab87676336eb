// Button symbols: the package builds the skin sprite from the symbol's child records, places
// buttons inside sprites with their record's look, and the asset manager finds them by name.
#include <gtest/gtest.h>

#include "SymFixture.h"
#include "host/core/Error.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymButton.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace symtest {
namespace {

using tovan::engine::sym::SymAssetManager;
using tovan::engine::sym::display::SymButton;
using tovan::engine::sym::display::SymSprite;

// The bar holds an image and a button. The button's record gives position (40, 20), scale 2, alpha
// 0.5, a blur and "add", while the button symbol itself lists only the two children of its skin.
constexpr const char* kButtons = R"({
  "spr": {"spr_bar": [
    ["img_red", "img", 0, 0, 1, 1, 0, 0, 1, "back", null, null],
    ["btn_ok", "btn", 40, 20, 2, 2, 0, 0, 0.5, "okBtn",
     {"host.filters::BlurFilter": {"blurX": 10, "blurY": 10}}, "add"]]},
  "img": {"img_red": [0, 0], "img_blue": [0, 0]},
  "btn": {"btn_ok": [["img_red", "img", 0, 0, 1, 1, 0, 0, 1, "up", null, null],
                     ["img_blue", "img", 2, 3, 1, 1, 0, 0, 1, "icon", null, null]]}
})";

TEST_F(SymTest, AButtonSymbolIsAButtonOverItsSkinSprite) {
  auto sym = load(kButtons);
  EXPECT_TRUE(sym->hasButton("btn_ok"));
  auto button = sym->createButton("btn_ok");
  EXPECT_EQ(button->classLink, "btn_ok");
  // The button hands out its skin as a general display object; the cast proves that it is a
  // package sprite whose children can be found by name.
  auto skin = host::Ref<SymSprite>(dynamic_cast<SymSprite*>(button->skin()));
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->numChildren(), 2);
  EXPECT_NE(skin->getImage("icon"), nullptr);
  EXPECT_EQ(skin->parent(), button->content());
  EXPECT_FALSE(button->text().has_value()) << "no caption";
  // The red image spans 0 to 10 and the blue one 2 to 2 + 8 = 10, so their union is 10 wide.
  EXPECT_EQ(button->width(), 10) << "the skin's size: 10 × 10 and 8 × 6 at (2, 3)";
  EXPECT_EQ(button->filter(), nullptr);
  EXPECT_NE(dynamic_cast<SymButton*>(sym->createDisplayObject("btn_ok").get()), nullptr);
  // A package throws for an unknown button symbol, and the message names both the kind and the
  // symbol.
  try {
    sym->createButton("btn_none");
    ADD_FAILURE() << "no error";
  } catch (const host::Error& e) {
    EXPECT_EQ(e.message(), "Symbol package: no \"btn\" symbol \"btn_none\"");
  }
}

// Position, scale, alpha, filter and blend mode come from the record in the parent sprite, since a
// button created directly from the same symbol has no filter.
TEST_F(SymTest, AButtonPlacedInASpriteTakesItsRecord) {
  auto sym = load(kButtons);
  auto bar = sym->createSprite("spr_bar");
  auto button = bar->getButton("okBtn");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->x(), 40);
  EXPECT_EQ(button->y(), 20);
  EXPECT_EQ(button->scaleX(), 2);
  EXPECT_EQ(button->alpha(), 0.5);
  EXPECT_NE(button->filter(), nullptr);
  EXPECT_EQ(button->blendMode(), "add");
  EXPECT_EQ(bar->getButton("back"), nullptr) << "an image is no button";
  EXPECT_NE(bar->getImage("back"), nullptr);
}

// The first package has no button symbols, so the search must pass over it without an error. When
// no package has the symbol the manager returns null, where a single package would throw.
TEST_F(SymTest, TheAssetManagerBuildsButtonsFromTheFirstPackageHavingThem) {
  auto manager = host::make<SymAssetManager>();
  manager->addSym("plain", load(R"({"img": {"img_red": [0, 0]}})"));
  manager->addSym("buttons", load(kButtons));
  auto button = manager->createButton("btn_ok");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->classLink, "btn_ok");
  EXPECT_EQ(manager->createButton("btn_none"), nullptr);
  // The manager disposes the packages here, before the fixture tears down what they were loaded
  // with.
  manager->clearSym();
}

}  // namespace
}  // namespace symtest
