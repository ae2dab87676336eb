/*
 * Checks that clone() on mouse, touch and keyboard events copies their fields, mainly by comparing
 * the printed form of the copy with that of the original.
 */
#include <gtest/gtest.h>

#include "host/events/KeyboardEvent.h"
#include "host/events/MouseEvent.h"
#include "host/events/TouchEvent.h"

namespace host::events {
namespace {

TEST(InputEventTest, ClonesKeepEveryField) {
  auto mouse = make<MouseEvent>("mouseWheel", true, false, 1.5, 2.5, true, false, true, true, -2);
  // The stage position is set after construction, so a clone that only repeated the constructor
  // arguments would lose it.
  mouse->setStagePosition(10, 20);
  const Ref<Event> m = mouse->clone();
  EXPECT_EQ(m->toString(), mouse->toString());
  EXPECT_EQ(m->toString(),
            "[MouseEvent type=\"mouseWheel\" bubbles=true cancelable=false eventPhase=0 "
            "localX=1.5 localY=2.5 stageX=10 stageY=20 ctrlKey=true altKey=false shiftKey=true "
            "buttonDown=true delta=-2]");

  auto touch =
      make<TouchEvent>("touchMove", true, false, 3, true, 4, 5, 6, 7, 0.5, false, true, false);
  touch->setStagePosition(40, 50);
  const Ref<Event> t = touch->clone();
  EXPECT_EQ(t->toString(), touch->toString());
  // The cast is unchecked and relies on clone() returning a TouchEvent.
  EXPECT_EQ(static_cast<TouchEvent&>(*t).stageX(), 40);
  EXPECT_EQ(static_cast<TouchEvent&>(*t).pressure(), 0.5);

  auto key =
      make<KeyboardEvent>("keyDown", true, true, 97, 65, KeyLocation::LEFT, true, true, false);
  // The key location is printed as its number, so LEFT appears as 1.
  const Ref<Event> k = key->clone();
  EXPECT_EQ(k->toString(), key->toString());
  EXPECT_EQ(k->toString(),
            "[KeyboardEvent type=\"keyDown\" bubbles=true cancelable=true eventPhase=0 "
            "charCode=97 keyCode=65 keyLocation=1 ctrlKey=true altKey=true shiftKey=false]");
}

}  // namespace
}  // namespace host::events
