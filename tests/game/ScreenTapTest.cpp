// The screen-test fixture's taps by name: the one visible object of a name, through the real hit
// test, and a run until the screen settles.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "support/GameScreen.h"

namespace {

using engine::display::Quad;
using engine::display::Sprite;
using host::Ref;

// Puts test buttons on a board of their own over the running game and taps them by name. The
// counters the buttons write to are locals of each test, passed by pointer.
class ScreenTapTest : public testsupport::GameScreenTest {
 protected:
  // The board goes on only once the tip is shown, and is added last so that it lies above what the
  // stage already holds. If the wait fails, the fatal assertion in SetUp keeps the test body from
  // running.
  void SetUp() override {
    GameScreenTest::SetUp();
    startGame({{"tutorial1", true}});
    ASSERT_TRUE(runUntil([this] { return tipShown(); }));
    board = host::make<Sprite>();
    game->mEngine()->stage()->addChild(board);
  }

  // A 100 × 100 square at (x, y) in `parent` that counts the taps it ends.
  Ref<Quad> button(const Ref<Sprite>& parent, const std::string& name, double x, double y,
                   int* taps) {
    auto quad = host::make<Quad>(100, 100, 0x00FF00);
    quad->setName(name);
    quad->setX(x);
    quad->setY(y);
    // The listener belongs to the quad, so it holds the quad weakly; a strong reference would make
    // a cycle and keep both alive.
    quad->addEventListener(
        engine::events::TouchEvent::TOUCH,
        host::Function([quad = host::Weak<Quad>(quad), taps](engine::events::TouchEvent* e) {
          // Only the ENDED phase counts, so one press and release adds 1, not one for each phase.
          if (e->getTouch(quad.lock().get(), engine::events::TouchPhase::ENDED)) ++*taps;
        }));
    parent->addChild(quad);
    return quad;
  }

  Ref<Sprite> group(const std::string& name) {
    auto sprite = host::make<Sprite>();
    sprite->setName(name);
    board->addChild(sprite);
    return sprite;
  }

  Ref<Sprite> board;
};

TEST_F(ScreenTapTest, TapsTheOneVisibleObjectAndWaitsUntilWhatItStartedIsDone) {
  int taps = 0, hiddenTaps = 0;
  Ref<Quad> ok = button(board, "_btnOk", 100, 700, &taps);
  // The hidden twin has the same name and parent. The tap is unambiguous only because invisible
  // objects are left out of the search.
  button(board, "_btnOk", 300, 700, &hiddenTaps)->setVisible(false);
  // The answer to the tap comes in stages, as a popup's would: a panel after 0.4 s, its
  // content half a second later.
  host::Weak<Sprite> weakBoard(board);
  // A second listener on the same button. It asks for the touch by the board, which counts because
  // the board contains the button.
  ok->addEventListener(
      engine::events::TouchEvent::TOUCH, host::Function([weakBoard](engine::events::TouchEvent* e) {
        Ref<Sprite> parent = weakBoard.lock();
        if (!parent || !e->getTouch(parent.get(), engine::events::TouchPhase::ENDED)) return;
        engine::core::Engine::currentJuggler()->delayCall(
            host::Function([parent] {
              auto panel = host::make<Sprite>();
              panel->setName("_panel");
              parent->addChild(panel);
              // Scheduled only when the first call fires, so the content arrives 0.4 + 0.5 = 0.9 s
              // after the tap.
              engine::core::Engine::currentJuggler()->delayCall(
                  host::Function([panel] { panel->addChild(host::make<Quad>(10, 10)); }), 0.5);
            }),
            0.4);
      }));

  EXPECT_TRUE(tap("_btnOk"));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(hiddenTaps, 0);
  Ref<engine::display::DisplayObject> panel = find("_panel");
  ASSERT_TRUE(panel);
  // Between 0.4 s and 0.9 s the panel exists with no children. One child therefore shows that
  // tap() waited for the second stage and did not return at the first change.
  EXPECT_EQ(dynamic_cast<Sprite&>(*panel).numChildren(), 1);
}

TEST_F(ScreenTapTest, APathTellsRepeatedNamesApart) {
  int leftTaps = 0, rightTaps = 0;
  button(group("left"), "_btnClose", 100, 300, &leftTaps);
  button(group("right"), "_btnClose", 400, 300, &rightTaps);

  // The macro needs exactly one nonfatal failure containing this text. The inner EXPECT_FALSE must
  // therefore hold, or it would add a second failure.
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(tap("_btnClose")), "2 visible objects answer _btnClose");
  EXPECT_TRUE(tap("right/_btnClose"));
  // A count of 1 here also shows that the ambiguous tap before it pressed neither button.
  EXPECT_EQ(rightTaps, 1);
  EXPECT_EQ(leftTaps, 0);
  // A container further out than a later one does not count.
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(tap("right/left/_btnClose")), "0 visible objects");
}

TEST_F(ScreenTapTest, RefusesWhatATapWouldNotReach) {
  int taps = 0;
  button(board, "_btnUnder", 100, 300, &taps);
  // The cover spans 50 to 350 across and 250 to 550 down, so it hides the whole button at 100 to
  // 200 and 300 to 400. Being added later, it is hit first.
  auto cover = host::make<Quad>(300, 300, 0x000000);
  cover->setName("cover");
  cover->setX(50);
  cover->setY(250);
  board->addChild(cover);

  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(tap("_btnUnder")), "Sprite/cover");
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(tap("_btnMissing")), "of that name: none");
  // Two more frames give a touch that was sent in spite of the refusal time to reach the button.
  frames(2);
  EXPECT_EQ(taps, 0);
}

}  // namespace
