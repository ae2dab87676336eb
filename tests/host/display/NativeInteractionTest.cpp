// What the splash asks of the native display list: children by name, sizes that scale, masks
// that clip, and clicks found by a hit test that honours mouseEnabled and mouseChildren.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Error.h"
#include "host/display/MovieClip.h"
#include "host/display/NativeCanvas.h"
#include "host/display/Sprite.h"
#include "host/display/Stage.h"
#include "host/events/MouseEvent.h"
#include "host/runtime/NativeInput.h"

namespace host::display {
namespace {

// The position goes into the drawing, not into the sprite's x and y, which stay untouched. Scaling
// a box therefore works from the sprite's origin and not from the corner of the rectangle.
Ref<Sprite> box(const std::string& name, double x, double y, double w, double h,
                uint32_t color = 0xFF0000) {
  Ref<Sprite> s = make<Sprite>();
  s->setName(name);
  s->graphics().beginFill(color);
  s->graphics().drawRect(x, y, w, h);
  s->graphics().endFill();
  return s;
}

// Pixels are stored row by row; the cast makes the multiplication run in size_t. The point must
// lie inside the canvas, as nothing checks it.
uint32_t at(const NativeCanvas& c, int x, int y) {
  return c.pixels()[static_cast<size_t>(y) * c.width() + x];
}

TEST(NativeInteractionTest, ChildrenByNameAndRemovedInRanges) {
  Ref<Sprite> parent = make<Sprite>();
  for (const char* n : {"a", "b", "a", "c"}) parent->addChild(box(n, 0, 0, 1, 1));
  // Two children are called "a"; the lower one in the list wins.
  EXPECT_EQ(parent->getChildByName("a"), parent->getChildAt(0));
  EXPECT_FALSE(parent->getChildByName("z"));
  // Both ends of the range are included: a, b, a, c loses indices 1 and 2 and keeps a and c.
  parent->removeChildren(1, 2);
  ASSERT_EQ(parent->numChildren(), 2);
  EXPECT_EQ(parent->getChildAt(1)->name(), "c");
  EXPECT_THROW(parent->removeChildren(3), RangeError);
  parent->removeChildren();
  EXPECT_EQ(parent->numChildren(), 0);
  parent->removeChildren();  // nothing to remove: nothing happens
}

TEST(NativeInteractionTest, WritingASizeScalesAndAZeroSizeGrowsAgain) {
  Ref<Sprite> s = box("s", 0, 0, 552, 24);
  s->setWidth(276);
  EXPECT_DOUBLE_EQ(s->scaleX(), 0.5);
  // A width of 0 sets the scale to 0. Growing again has to start from the unscaled width of 552,
  // because a ratio to the current width would divide by zero.
  s->setWidth(0);
  EXPECT_DOUBLE_EQ(s->width(), 0);
  s->setWidth(552);
  EXPECT_DOUBLE_EQ(s->width(), 552);
  s->setHeight(48);
  EXPECT_DOUBLE_EQ(s->scaleY(), 2);
  Ref<Sprite> empty = make<Sprite>();
  empty->setWidth(10);  // no content: the scale stays
  EXPECT_DOUBLE_EQ(empty->scaleX(), 1);
}

TEST(NativeInteractionTest, AMaskClipsToItsBoundsAndIsNotDrawn) {
  Ref<Stage> stage = make<Stage>(40, 10);
  stage->setColor(0x000000);
  Ref<Sprite> bar = box("bar", 0, 0, 40, 10, 0xFF0000);
  Ref<Sprite> mask = box("mask", 0, 0, 40, 10, 0x00FF00);
  stage->addChild(bar);
  stage->addChild(mask);
  bar->setMask(mask);
  // Halves the mask's scale, so columns 0 to 19 are revealed. Column 19 is the last red one and
  // column 20 already shows the stage colour.
  mask->setWidth(20);  // half revealed
  NativeCanvas c(40, 10, stage->opaqueColor());
  stage->drawNativeList(c);
  EXPECT_EQ(at(c, 5, 5), 0xFFFF0000u);
  EXPECT_EQ(at(c, 19, 5), 0xFFFF0000u);
  EXPECT_EQ(at(c, 20, 5), 0xFF000000u);  // clipped, and the mask itself not drawn
  EXPECT_EQ(at(c, 39, 9), 0xFF000000u);
  bar->setMask(nullptr);
  NativeCanvas whole(40, 10, stage->opaqueColor());
  stage->drawNativeList(whole);
  // The mask was added after the bar and so lies on top: green covers the left 20 columns and the
  // bar shows to the right of them.
  EXPECT_EQ(at(whole, 10, 5), 0xFF00FF00u);  // the mask draws again once it masks nothing
  EXPECT_EQ(at(whole, 30, 5), 0xFFFF0000u);
}

TEST(NativeInteractionTest, APressAndReleaseOnOneObjectClickItAndTheClickBubbles) {
  Ref<Stage> stage = make<Stage>(100, 100);
  runtime::NativeInput input(stage);
  Ref<MovieClip> screen = make<MovieClip>();
  screen->setName("screen");
  screen->graphics().beginFill(0);
  screen->graphics().drawRect(0, 0, 100, 100);
  Ref<Sprite> logo = box("logo", 10, 10, 20, 20);
  Ref<Sprite> button = box("button", 60, 60, 20, 20);
  // Added to the stage after the screen, so it is hit first. As the screen's sibling, not its
  // child, it bubbles straight to the stage.
  Ref<Sprite> cover = box("cover", 0, 0, 50, 50);  // a picture over the logo that takes no mouse
  screen->addChild(logo);
  screen->addChild(button);
  stage->addChild(screen);
  stage->addChild(cover);

  std::vector<std::string> clicks;
  auto listen = [&clicks](const Ref<DisplayObject>& o) {
    auto* listener = o.get();  // held by the test; a Ref here would keep it alive for ever
    o->addEventListener(
        events::MouseEvent::CLICK, Function([&clicks, listener](events::Event* e) {
          auto* target = dynamic_cast<DisplayObject*>(e->target());
          // Logs "<listener><-<target>", which shows both how far the click travelled and where it
          // began. Names are read at click time, so naming the stage later is fine.
          clicks.push_back(listener->name() + "<-" + (target ? target->name() : "?"));
        }));
  };
  listen(screen);
  listen(stage);
  stage->setName("stage");

  struct Case {
    const char* what;
    std::function<void()> setUp;
    double downX, downY, upX, upY;
    std::vector<std::string> clicks;
  };
  // The rows depend on their order, because each setup stays in force for the next ones. The cover
  // ignores the mouse from the second row on, and the fourth turns the screen's mouseChildren back
  // on. In the third row the point lies on the button, yet the screen becomes the target in its
  // place.
  const Case cases[] = {
      {"the cover takes it", [] {}, 20, 20, 20, 20, {"stage<-cover"}},
      {"through a cover that takes no mouse",
       [&] { cover->setMouseEnabled(false); },
       20,
       20,
       20,
       20,
       {"screen<-logo", "stage<-logo"}},
      {"a container that keeps its children's mouse",
       [&] { screen->setMouseChildren(false); },
       70,
       70,
       70,
       70,
       {"screen<-screen", "stage<-screen"}},
      {"release elsewhere: no click", [&] { screen->setMouseChildren(true); }, 70, 70, 20, 20, {}},
      {"nothing under it: the stage",
       [&] { screen->setVisible(false); },
       70,
       70,
       70,
       70,
       {"stage<-stage"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    c.setUp();
    input.mouseButton(true, c.downX, c.downY);
    // The click comes from the pair. Pressing on the button at (70, 70) and releasing over the
    // logo at (20, 20) hits two different objects and gives none.
    input.mouseButton(false, c.upX, c.upY);
    EXPECT_EQ(clicks, c.clicks);
  }
}

}  // namespace
}  // namespace host::display
