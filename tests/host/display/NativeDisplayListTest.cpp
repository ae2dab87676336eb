/*
 * Builds small trees of Sprite, Shape and Stage objects and checks what the native display list
 * reports about them. Adding and removing children drives the rest: it sets parent and stage,
 * sends events to the object and its descendants, changes the bounds of containers and raises the
 * stage's revision counter. Most tests call the methods directly and read the state back, while
 * two record events or react to them through listeners. Calls that are refused must throw and
 * leave the tree as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"
#include "host/display/Shape.h"
#include "host/display/Sprite.h"
#include "host/display/Stage.h"
#include "host/events/Event.h"
#include "host/runtime/RunLoop.h"

namespace host::display {
namespace {

using Log = std::vector<std::string>;

// Records "<type>:<name of the object whose listener ran>" for the given types.
void listen(DisplayObject& object, Log& log, std::initializer_list<std::string_view> types) {
  // Object and log are captured by reference, so both must outlive the listeners. Holding a Ref to
  // the object in its own listener would instead form a cycle. The name is read when the event
  // runs and is the listening object's, so one bubbling event can give several entries.
  for (std::string_view type : types) {
    object.addEventListener(type, Function([&log, &object](events::Event* e) {
                              log.push_back(e->type() + ":" + object.name());
                            }));
  }
}

Ref<Sprite> named(const char* name) {
  Ref<Sprite> s = make<Sprite>();
  s->setName(name);
  return s;
}

TEST(NativeDisplayListTest, AddingAndRemovingTellTheChildAndItsDescendants) {
  Ref<Stage> stage = make<Stage>(640, 1136);
  stage->setName("stage");
  Ref<Sprite> parent = named("parent");
  Ref<Sprite> child = named("child");
  // Done before any listener exists, so the log below starts with the parent joining the stage.
  parent->addChild(child);

  Log log;
  listen(*parent, log, {"added", "addedToStage", "removed", "removedFromStage"});
  listen(*child, log, {"addedToStage", "removedFromStage"});
  listen(*stage, log, {"added", "removed"});  // bubbling ones reach the stage

  stage->addChild(parent);
  // "added" bubbles from parent to stage first, then "addedToStage" goes to the parent and on to
  // its child. The latter does not bubble: otherwise the child's event would log the parent a
  // second time.
  EXPECT_EQ(log, (Log{"added:parent", "added:stage", "addedToStage:parent", "addedToStage:child"}));
  EXPECT_EQ(child->stage(), stage.get());

  log.clear();
  stage->removeChild(parent);
  // The stage still hears "removed", so the event has to find its way up before the parent link is
  // cut. After the call both stage pointers are clear.
  EXPECT_EQ(log, (Log{"removed:parent", "removed:stage", "removedFromStage:parent",
                      "removedFromStage:child"}));
  EXPECT_EQ(parent->parent(), nullptr);
  EXPECT_EQ(child->stage(), nullptr);
  EXPECT_EQ(stage->numChildren(), 0);
}

TEST(NativeDisplayListTest, KeepsOrderAndMovesChildrenBetweenContainers) {
  Ref<Sprite> a = named("a");
  Ref<Sprite> b = named("b");
  Ref<Shape> x = make<Shape>(), y = make<Shape>(), z = make<Shape>();
  a->addChild(x);
  a->addChild(y);
  // The list goes from x, y to z, x, y, which puts y at index 2.
  a->addChildAt(z, 0);
  EXPECT_EQ(a->getChildAt(0), z);
  EXPECT_EQ(a->getChildIndex(y.get()), 2);

  // The list becomes x, y, z. The child is taken out before it is put back, so the count stays 3
  // and its index is 2, not 3.
  a->addChild(z);  // already a child: moves to the top
  EXPECT_EQ(a->getChildIndex(z.get()), 2);
  EXPECT_EQ(a->numChildren(), 3);

  // An object has one parent at most, so adding it here leaves only y and z in a.
  b->addChild(x);  // taken from its old parent
  EXPECT_EQ(x->parent(), b.get());
  EXPECT_EQ(a->numChildren(), 2);
  EXPECT_TRUE(b->contains(x.get()));
  EXPECT_FALSE(a->contains(x.get()));
}

TEST(NativeDisplayListTest, RefusesBadChildrenAndIndices) {
  Ref<Sprite> a = named("a");
  Ref<Sprite> b = named("b");
  a->addChild(b);
  Ref<Shape> loose = make<Shape>();

  // Runs the call and compares the whole text of the ArgumentError. An exception of another type
  // is not caught here and fails the test by itself.
  auto expectArgument = [](auto call, std::string_view text) {
    try {
      call();
      ADD_FAILURE() << "no error for " << text;
    } catch (const ArgumentError& e) {
      EXPECT_EQ(e.message(), text);
    }
  };
  expectArgument([&] { a->addChild(a); }, runtime_errors::kChildOfItselfText);
  // b already sits inside a, so this would close a loop in the tree and any walk up the parents
  // would never end. It gives the same error as adding an object to itself.
  expectArgument([&] { b->addChild(a); }, runtime_errors::kChildOfItselfText);
  expectArgument([&] { a->removeChild(loose); }, runtime_errors::kNotAChildText);
  expectArgument([&] { a->getChildIndex(loose.get()); }, runtime_errors::kNotAChildText);
  // With one child, 0 and 1 are valid places to insert, 1 being the end. For removeChildAt only 0
  // is valid, which is why 1 fails there.
  EXPECT_THROW(a->addChildAt(loose, 2), RangeError);
  EXPECT_THROW(a->addChildAt(loose, -1), RangeError);
  EXPECT_THROW(a->removeChildAt(1), RangeError);
  EXPECT_THROW(a->getChildAt(-1), RangeError);
  EXPECT_THROW(a->addChild(nullptr), TypeError);
  EXPECT_EQ(a->numChildren(), 1);
  EXPECT_EQ(b->parent(), a.get());
}

TEST(NativeDisplayListTest, AChildMovedByARemovalListenerKeepsItsNewPlace) {
  Ref<Sprite> a = named("a");
  Ref<Sprite> other = named("other");
  Ref<Shape> child = make<Shape>();
  a->addChild(child);
  // The listener moves the child while removeChild is still at work. The removal must notice this
  // on return; clearing the parent regardless would leave the child listed in other without a
  // parent.
  child->addEventListener("removed", Function([&](events::Event*) { other->addChild(child); }));
  a->removeChild(child);
  EXPECT_EQ(child->parent(), other.get());
  EXPECT_EQ(a->numChildren(), 0);
  EXPECT_EQ(other->numChildren(), 1);
}

TEST(NativeDisplayListTest, BoundsFollowScaleRotationAndChildren) {
  Ref<Sprite> sprite = make<Sprite>();
  sprite->graphics().beginFill(0xFF0000);
  sprite->graphics().drawRect(0, 0, 100, 50);
  Ref<Shape> child = make<Shape>();
  child->graphics().beginFill(0x00FF00);
  child->graphics().drawCircle(0, 0, 10);
  child->setX(200);
  sprite->addChild(child);

  // The circle spans 190 to 210 across and -10 to 10 down. Joined with the 100x50 rectangle this
  // gives x from 0 to 210 and y from -10 to 50, hence a height of 60.
  EXPECT_TRUE(sprite->getBounds(sprite.get()).equals(geom::Rectangle(0, -10, 210, 60)));
  sprite->setScaleX(2);
  // Width and height include the object's own scale, 210 * 2 = 420, while bounds in its own
  // coordinates do not.
  EXPECT_DOUBLE_EQ(sprite->width(), 420);
  EXPECT_DOUBLE_EQ(sprite->height(), 60);
  sprite->setScaleX(1);
  sprite->setRotation(90);
  // A quarter turn swaps the sides. The tolerance is needed because the cosine of 90 degrees does
  // not come out as exactly zero in floating point.
  EXPECT_NEAR(sprite->width(), 60, 1e-9);
  EXPECT_NEAR(sprite->height(), 210, 1e-9);

  // A line widens the figure by half its thickness on each side.
  Ref<Shape> outlined = make<Shape>();
  outlined->graphics().lineStyle(4, 0);
  outlined->graphics().drawRect(10, 10, 20, 20);
  EXPECT_TRUE(outlined->getBounds(outlined.get()).equals(geom::Rectangle(8, 8, 24, 24)));
}

TEST(NativeDisplayListTest, ChangesOnTheStageAreCounted) {
  Ref<Stage> stage = make<Stage>(100, 100);
  Ref<Shape> shape = make<Shape>();
  // Only growth of the counter is checked, never the step, so a change may raise it by more than
  // one.
  const uint64_t start = stage->nativeListRevision();
  shape->graphics().beginFill(0);
  shape->graphics().drawRect(0, 0, 1, 1);  // off the stage: not counted
  EXPECT_EQ(stage->nativeListRevision(), start);
  EXPECT_FALSE(stage->hasVisibleNativeContent());

  stage->addChild(shape);
  uint64_t seen = stage->nativeListRevision();
  EXPECT_GT(seen, start);
  EXPECT_TRUE(stage->hasVisibleNativeContent());

  // The changes run in this order and build on each other: removal comes last, since after it the
  // shape no longer affects the stage.
  for (auto change : std::vector<std::function<void()>>{
           [&] { shape->setX(5); }, [&] { shape->setAlpha(0.5); },
           [&] { shape->graphics().drawCircle(1, 1, 1); }, [&] { stage->setColor(0x123456); },
           [&] { shape->setVisible(false); }, [&] { stage->removeChild(shape); }}) {
    change();
    EXPECT_GT(stage->nativeListRevision(), seen);
    seen = stage->nativeListRevision();
  }
  EXPECT_FALSE(stage->hasVisibleNativeContent());
  shape->setX(9);  // off the stage again
  EXPECT_EQ(stage->nativeListRevision(), seen);
}

TEST(NativeDisplayListTest, StageSizeModesAndFocus) {
  Ref<Stage> stage = make<Stage>(640, 1136);
  int resizes = 0;
  stage->addEventListener("resize", Function([&](events::Event*) { ++resizes; }));
  // Setting the size it already has is no change and sends no event.
  stage->setSize(640, 1136);
  EXPECT_EQ(resizes, 0);
  stage->setSize(540, 960);
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(stage->stageWidth(), 540);
  EXPECT_EQ(stage->stageHeight(), 960);

  EXPECT_EQ(stage->scaleMode(), "noScale");
  stage->setScaleMode("showAll");
  EXPECT_EQ(stage->scaleMode(), "showAll");
  // An unknown mode is refused before anything is stored, so the earlier one stays in force.
  EXPECT_THROW(stage->setScaleMode("stretch"), ArgumentError);
  EXPECT_EQ(stage->scaleMode(), "showAll");
  EXPECT_EQ(stage->align(), "TL");

  // The frame rate lives in the static RunLoop, not in the stage. The first reset makes the 30
  // certain, the second keeps the 60 from reaching other tests.
  runtime::RunLoop::resetForTests();
  EXPECT_EQ(stage->frameRate(), 30);
  stage->setFrameRate(60);
  EXPECT_EQ(runtime::RunLoop::frameRate(), 60);
  runtime::RunLoop::resetForTests();

  Ref<Sprite> sprite = make<Sprite>();
  stage->addChild(sprite);
  stage->setFocus(sprite.get());
  EXPECT_EQ(stage->focus(), sprite.get());
  // The stage must not keep pointing at an object that has left it, so removal clears the focus.
  stage->removeChild(sprite);
  EXPECT_EQ(stage->focus(), nullptr);
}

}  // namespace
}  // namespace host::display
