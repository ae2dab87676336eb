// The runtime's push button driven by a finger on the headless stage: the press effect and
// "triggered", cancelling by leaving the stage bounds, disabling with and without a disabled
// skin, the caption, disposal; and a picture of a captioned button up, pressed and disabled.
#include "tovan/engine/display/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Quad.h"
#include "host/core/Array.h"
#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"
#include "host/filters/BitmapFilter.h"
#include "support/Golden.h"
#include "tovan/StageFixture.h"

namespace tovantest {
namespace {

using engine::display::Quad;
using host::Ref;
using tovan::engine::display::Button;

// Each addButton call replaces `skin` and adds another "triggered" listener to the stage. A test
// that calls it more than once has to remove the listeners in between, or one release would be
// counted several times.
class ButtonTest : public StageTest {
 protected:
  // A button over a 200 × 80 skin at (100, 100), its "triggered" events counted on the stage
  // (they bubble).
  Ref<Button> addButton(std::optional<std::string> text = std::nullopt, std::string font = {}) {
    // Kept in the fixture as well as in the button, so a test can still examine the skin after the
    // button has swapped it out or disposed of it.
    skin = host::make<Quad>(200, 80, 0x2050C0);
    auto button = host::make<Button>(skin, std::move(text), std::move(font));
    button->setX(100);
    button->setY(100);
    stage().addChild(button);
    stage().addEventListener("triggered", host::Function([this] { ++triggered; }));
    frame();
    return button;
  }
  // Reads the picture rather than a state flag: a press scales the content to 0.9, so any scale
  // other than 1 means pressed, even on a disabled button.
  static bool pressed(const Button& b) { return b.content()->scaleX() != 1; }
  // Disposal drops an object's listeners: a probe listener tells whether it ran.
  static void probe(engine::display::DisplayObject& o) {
    // The handler is never called; its presence is the mark. Set it before the disposal under
    // test.
    o.addEventListener("probe", host::Function([] {}));
  }
  // Also true for an object that was never probed, so the result means something only after
  // probe().
  static bool disposed(const engine::display::DisplayObject& o) {
    return !o.hasEventListener("probe");
  }

  Ref<Quad> skin;
  int triggered = 0;
};

TEST_F(ButtonTest, APressShrinksTheContentAboutTheCentreAndAReleaseTriggers) {
  auto b = addButton();
  // The finger is given in stage coordinates: (150, 140) is the point (50, 40) of the button.
  down(150, 140);
  EXPECT_EQ(b->content()->scaleX(), 0.9);
  EXPECT_EQ(b->content()->scaleY(), 0.9);
  // Centring gives 200 × (1 - 0.9) / 2 = 10 and 80 × (1 - 0.9) / 2 = 4, but 1 - 0.9 is slightly
  // below 0.1 in doubles. The comparison is exact, so even reordering the arithmetic in the button
  // can break it.
  EXPECT_EQ(b->content()->x(), 9.999999999999998);
  EXPECT_EQ(b->content()->y(), 3.999999999999999);
  // The release is 10 points away from the press but still over the button, which is enough to
  // trigger.
  up(160, 150);
  EXPECT_EQ(b->content()->scaleX(), 1);
  EXPECT_EQ(b->content()->x(), 0);
  EXPECT_EQ(b->content()->y(), 0);
  EXPECT_EQ(triggered, 1);
}

TEST_F(ButtonTest, LeavingTheStageBoundsCancelsThePressForGood) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> moves;  // before the release, which is at the last
    bool pressedAfter;
    int triggered;
  };
  // Pressed, the shrunk content covers x 110 … 290 and y 104 … 176 on the stage: those are
  // the bounds tested, strictly.
  const std::vector<Case> cases = {
      {"on the right edge", {{290, 140}}, true, 1},
      {"on the bottom-left corner", {{110, 176}}, true, 1},
      {"one point past the right edge", {{291, 140}}, false, 0},
      {"one point above", {{150, 103}}, false, 0},
      {"out and back in", {{291, 140}, {150, 140}}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = addButton();
    // The counter belongs to the fixture and all cases run in one test, so it is cleared by hand.
    triggered = 0;
    down(150, 140);
    // Each move takes a frame of its own, so "out and back in" really shows the button the outside
    // point before the finger returns.
    for (auto [x, y] : c.moves) move(x, y);
    EXPECT_EQ(pressed(*b), c.pressedAfter);
    // Lifted where the last move ended, so the release adds no movement that could change the
    // outcome.
    up(c.moves.back().first, c.moves.back().second);
    EXPECT_FALSE(pressed(*b));
    EXPECT_EQ(triggered, c.triggered);
    b->removeFromParent(true);
    // The next pass adds its listener again. Left in place, this one would make the second case
    // count 2 instead of 1.
    stage().removeEventListeners("triggered");
  }
}

TEST_F(ButtonTest, DisablingWithoutADisabledSkinDimsAndIgnoresTouches) {
  auto b = addButton();
  b->setEnabled(false);
  EXPECT_EQ(b->alpha(), 0.5);
  EXPECT_FALSE(b->touchable());
  // The button no longer takes touches, so a full press and release over it goes unnoticed.
  down(150, 140);
  up(150, 140);
  EXPECT_EQ(triggered, 0);
  b->setEnabled(true);
  EXPECT_EQ(b->alpha(), 1);
  EXPECT_TRUE(b->touchable());
}

TEST_F(ButtonTest, DisablingKeepsAPressInProgress) {
  auto b = addButton();
  down(150, 140);
  // Disabled while the finger is already down: the content stays at its pressed scale, and nothing
  // restores it when the finger lifts.
  b->setEnabled(false);
  EXPECT_TRUE(pressed(*b));
  up(150, 140);
  EXPECT_TRUE(pressed(*b)) << "a disabled button ignores the release";
  EXPECT_EQ(triggered, 0);
}

TEST_F(ButtonTest, ADisabledSkinIsSwappedInAtTheNextChangeAndTheCaptionRecentred) {
  auto b = addButton("Go");
  // Probed before the swap, so that being taken off the content can be told from being disposed.
  probe(*skin);
  auto disabled = host::make<Quad>(97, 41, 0x808080);
  b->setDisabledSkin(disabled);
  EXPECT_EQ(b->content()->getChildAt(0).get(), skin.get()) << "nothing shows before a change";
  b->setEnabled(false);
  EXPECT_EQ(b->content()->getChildAt(0).get(), disabled.get());
  EXPECT_EQ(skin->parent(), nullptr);
  EXPECT_FALSE(disposed(*skin)) << "swapped out, not disposed";
  EXPECT_EQ(b->alpha(), 1) << "a disabled skin replaces dimming";
  // The caption keeps its 200 × 80 and is centred on 97 × 41 by halving towards minus
  // infinity: -103 >> 1 = -52 and -39 >> 1 = -20.
  EXPECT_EQ(b->textField()->x(), -52);
  EXPECT_EQ(b->textField()->y(), -20);
  // Enabling swaps back at once. The caption is as large as this skin, so centring gives 0 on both
  // axes.
  b->setEnabled(true);
  EXPECT_EQ(b->content()->getChildAt(0).get(), skin.get());
  EXPECT_EQ(b->textField()->x(), 0);
  EXPECT_EQ(b->textField()->y(), 0);
}

TEST_F(ButtonTest, TheCaptionIsYellowTwelvePointsCentredWithADarkOutline) {
  auto b = addButton("Play", "Georgia");
  auto* caption = b->textField();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(*b->text(), "Play");
  EXPECT_EQ(caption->fontName(), "Georgia");
  EXPECT_EQ(caption->fontSize(), 12);
  EXPECT_EQ(caption->color(), 0xFFFF00u);
  EXPECT_EQ(caption->hAlign(), "center");
  EXPECT_EQ(caption->vAlign(), "center");
  EXPECT_FALSE(caption->touchable());
  EXPECT_EQ(caption->width(), 200);
  EXPECT_EQ(caption->height(), 80);
  EXPECT_EQ(caption->parent(), b->content());
  // Index 1 puts the caption directly above the skin, which is child 0 of the content.
  EXPECT_EQ(b->content()->getChildIndex(Ref<engine::display::DisplayObject>(caption)), 1);
  auto filters = caption->nativeFilters();
  ASSERT_NE(filters, nullptr);
  ASSERT_EQ(filters->length(), 1u);
  auto glow = filters->at(0).as<host::filters::GlowFilter>();
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->color(), 0u);
  EXPECT_EQ(glow->alpha(), 1);
  EXPECT_EQ(glow->blurX(), 6);
  EXPECT_EQ(glow->blurY(), 6);
  EXPECT_EQ(glow->strength(), 6);
  EXPECT_EQ(glow->quality(), 1);
  EXPECT_FALSE(glow->inner());
  EXPECT_FALSE(glow->knockout());

  // A later text goes into the existing field, so pointers to the caption stay valid and its font
  // is kept.
  b->setText("Stop");
  EXPECT_EQ(b->textField(), caption) << "one caption, kept";
  EXPECT_EQ(caption->text(), "Stop");
  EXPECT_EQ(caption->fontName(), "Georgia");
}

TEST_F(ButtonTest, AFontWrittenBeforeAnyCaptionIsUsedByTheFirst) {
  auto b = addButton();
  EXPECT_FALSE(b->text().has_value());
  // Without a caption the font is only remembered: no field is made, and the skin remains the
  // content's one child.
  b->setTextFont("Georgia");
  EXPECT_EQ(b->textField(), nullptr);
  EXPECT_EQ(b->content()->numChildren(), 1);
  b->setText("Hi");
  EXPECT_EQ(b->textField()->fontName(), "Georgia");
  // Once a caption exists, a new font reaches it straight away, with no need to set the text
  // again.
  b->setTextFont("Verdana");
  EXPECT_EQ(b->textField()->fontName(), "Verdana");
}

TEST_F(ButtonTest, DisposeReleasesCaptionAndSkinsOnce) {
  auto b = addButton("Go");
  // This reference keeps the caption alive past the button's disposal, so it can still be examined
  // below.
  Ref<engine::text::TextField> caption(b->textField());
  auto disabled = host::make<Quad>(10, 10);
  b->setDisabledSkin(disabled);
  for (engine::display::DisplayObject* o :
       {static_cast<engine::display::DisplayObject*>(caption.get()),
        static_cast<engine::display::DisplayObject*>(skin.get()),
        static_cast<engine::display::DisplayObject*>(disabled.get())}) {
    // All three are marked first; otherwise disposed() would be true for them whatever dispose()
    // did.
    probe(*o);
  }
  b->dispose();
  EXPECT_TRUE(disposed(*caption));
  EXPECT_EQ(caption->parent(), nullptr);
  EXPECT_TRUE(disposed(*skin));
  // This skin was never shown and so was never a child of the content; the button has to dispose
  // of it separately.
  EXPECT_TRUE(disposed(*disabled));
  EXPECT_EQ(b->skin(), nullptr);
  EXPECT_EQ(b->textField(), nullptr);
  b->dispose();  // the original failed here
}

TEST_F(ButtonTest, ANullSkinIsANullReference) {
  try {
    host::make<Button>(nullptr);
    // Reached only when the constructor throws; if it returns, FAIL ends the test first.
    FAIL() << "no error";
  } catch (const host::TypeError& e) {
    EXPECT_EQ(e.errorID(), host::runtime_errors::kNullReferenceId);
  }
}

TEST_F(ButtonTest, PictureUpPressedAndDisabled) {
  // Buttons 120 wide at these positions leave gaps of 40 and end at x = 480, y = 88. The picture
  // taken below covers x 20 … 500 and y 20 … 108, a margin of 20 all round.
  const double xs[3] = {40, 200, 360};
  std::vector<Ref<Button>> buttons;
  for (double x : xs) {
    auto b = host::make<Button>(host::make<Quad>(120, 48, 0x2070D0), "OK");
    b->setX(x);
    b->setY(40);
    stage().addChild(b);
    buttons.push_back(b);
  }
  buttons[2]->setEnabled(false);
  // (260, 64) is the middle button's centre: 200 + 60 and 40 + 24. No release follows, so the
  // pressed look lasts into the picture.
  down(260, 64);  // the middle one stays pressed
  frame();
  EXPECT_TRUE(testsupport::matchesGolden(*picture(20, 20, 480, 88), "tovan", "button_states", 6));
}

}  // namespace
}  // namespace tovantest
