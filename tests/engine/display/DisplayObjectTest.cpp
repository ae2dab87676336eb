/*
 * Checks how a display object turns placement properties into a cached matrix and back, maps
 * points across a tree, answers hit tests, and reacts to frame, removal and touch events. The
 * tests share a fixture that makes an engine current and exposes its stage, so an object counts as
 * on stage once it or an ancestor is added there. Frame tests drive delivery by advancing the
 * stage's time by hand. Cases that vary only in their numbers are tables of rows, with a trace
 * naming the row that failed. Exact comparisons are used where a value must come through
 * untouched, tolerances where trigonometry is involved.
 */
#include "engine/display/DisplayObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DisplayTestSupport.h"
#include "engine/display/Quad.h"
#include "engine/events/EnterFrameEvent.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/utils/MatrixUtil.h"
#include "host/core/Error.h"
#include "host/core/Value.h"
#include "host/errors/IllegalOperationError.h"
#include "host/ui/Mouse.h"

namespace engine::display {
namespace {

using displaytest::Box;
using displaytest::EngineTest;
using displaytest::EventLog;
using host::Ref;
using host::geom::Matrix;
using host::geom::Point;
using host::geom::Rectangle;

constexpr double kPi = 3.141592653589793;
// NaN compares unequal to everything, itself included, so expectations on it have to go through
// std::isnan.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Compares component by component with non-fatal checks, so one failing matrix reports all its
// wrong entries. The tolerance is needed even for simple angles: the cosine of kPi / 2 comes out
// near 6e-17, not 0. A NaN in either matrix fails.
void expectMatrixNear(const Matrix& m, const Matrix& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(m.a, expected.a, tolerance);
  EXPECT_NEAR(m.b, expected.b, tolerance);
  EXPECT_NEAR(m.c, expected.c, tolerance);
  EXPECT_NEAR(m.d, expected.d, tolerance);
  EXPECT_NEAR(m.tx, expected.tx, tolerance);
  EXPECT_NEAR(m.ty, expected.ty, tolerance);
}

using DisplayObjectTest = EngineTest;

// Angles are moved by a full turn into the range from -pi to pi: 4.0 becomes about -2.283, and -3
// pi / 2 becomes pi / 2. Exactly pi stays pi. Alpha is cut to 0 through 1, but NaN has to pass
// through both kinds of setter unchanged.
TEST_F(DisplayObjectTest, SettersNormaliseAndClamp) {
  struct Row {
    const char* property;
    double value;
    // What must be read back after the setter has run; NaN here selects the isnan check below.
    double stored;
  } rows[] = {
      {"rotation", 4.0, 4.0 - 2 * kPi},
      {"rotation", -3 * kPi / 2, kPi / 2},
      {"rotation", kPi, kPi},
      {"skewX", 7.0, 7.0 - 2 * kPi},
      {"skewY", -4.0, -4.0 + 2 * kPi},
      {"alpha", 1.5, 1.0},
      {"alpha", -0.2, 0.0},
      {"alpha", kNaN, kNaN},
      {"scaleX", -3.0, -3.0},  // no range check
      {"x", kNaN, kNaN},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.property << " = " << r.value);
    // A fresh quad for each row keeps one row's value from leaking into the next.
    auto quad = host::make<Quad>(10, 10);
    // By name: the setter runs, with its normalisation.
    quad->setProperty(r.property, r.value);
    double stored = quad->getProperty(r.property).toNumber();
    if (std::isnan(r.stored))
      EXPECT_TRUE(std::isnan(stored));
    else
      EXPECT_NEAR(stored, r.stored, 1e-12);
  }
}

TEST_F(DisplayObjectTest, MatrixCacheIsRebuiltOnlyAfterAChange) {
  auto quad = host::make<Quad>(10, 10);
  // An assigned matrix is kept as given; rebuilding from the decomposed properties would turn
  // its not-a-number c into 0, which shows whether the cache was rebuilt.
  quad->setTransformationMatrix(Matrix(1, 0, kNaN, 1, 0, 0));
  // x is already 0 from the assigned matrix, and the next line writes scaleY back to itself.
  // Writes of an equal value must leave the cache alone, so the NaN survives.
  quad->setX(0);  // unchanged
  quad->setScaleY(quad->scaleY());
  EXPECT_TRUE(std::isnan(quad->transformationMatrix().c));
  // A real change forces the rebuild on the next read: c comes out as 0 and ty picks up the new y.
  quad->setY(1);
  EXPECT_EQ(quad->transformationMatrix().c, 0.0);
  EXPECT_EQ(quad->transformationMatrix().ty, 1.0);

  // A NaN always differs, so it dirties the cache.
  quad->setTransformationMatrix(Matrix(1, 0, kNaN, 1, 0, 0));
  // The assigned a was 1, so finding NaN there proves that the matrix was rebuilt from the new
  // rotation.
  quad->setRotation(kNaN);
  EXPECT_TRUE(std::isnan(quad->transformationMatrix().a));
}

// The translation is the position minus the pivot after scaling, skewing and rotating. In the
// first row that gives 100 - 2 * 10 = 80 and 100 - 2 * 20 = 60. In the quarter turn the pivot (1,
// 0) lands on (0, 1), so (5, 0) becomes (5, -1).
TEST_F(DisplayObjectTest, MatrixFromProperties) {
  struct Row {
    const char* name;
    double x, y, pivotX, pivotY, scaleX, scaleY, skewX, skewY, rotation;
    Matrix expected;
  } rows[] = {
      {"pivot, scale, position", 100, 100, 10, 20, 2, 2, 0, 0, 0, Matrix(2, 0, 0, 2, 80, 60)},
      {"quarter turn around the pivot", 5, 0, 1, 0, 1, 1, 0, 0, kPi / 2,
       Matrix(0, 1, -1, 0, 5, -1)},
      {"skew without pivot", 3, 4, 0, 0, 1, 1, 0.5, 0, 0,
       Matrix(1, 0, -std::sin(0.5), std::cos(0.5), 3, 4)},
      {"skew with pivot", 0, 0, 2, 0, 1, 1, 0, 0.5, 0,
       Matrix(std::cos(0.5), std::sin(0.5), 0, 1, -2 * std::cos(0.5), -2 * std::sin(0.5))},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto quad = host::make<Quad>(10, 10);
    quad->setX(r.x);
    quad->setY(r.y);
    quad->setPivotX(r.pivotX);
    quad->setPivotY(r.pivotY);
    quad->setScaleX(r.scaleX);
    quad->setScaleY(r.scaleY);
    quad->setSkewX(r.skewX);
    quad->setSkewY(r.skewY);
    quad->setRotation(r.rotation);
    expectMatrixNear(quad->transformationMatrix(), r.expected);
  }
}

TEST_F(DisplayObjectTest, AssigningAMatrixDecomposesIt) {
  auto quad = host::make<Quad>(10, 10);
  // Set beforehand so that the pivot of 0 expected below shows that assigning a matrix clears it.
  // With no pivot left, x and y are simply tx and ty.
  quad->setPivotX(3);
  double theta = 0.5;
  quad->setTransformationMatrix(
      Matrix(std::cos(theta), std::sin(theta), -std::sin(theta), std::cos(theta), 7, 8));
  EXPECT_NEAR(quad->rotation(), theta, 1e-12);
  // Both axes are turned by the same 0.5, so the angle is stored as rotation and the skews must be
  // exactly 0, not merely small.
  EXPECT_EQ(quad->skewX(), 0.0);
  EXPECT_EQ(quad->skewY(), 0.0);
  EXPECT_NEAR(quad->scaleX(), 1.0, 1e-12);
  EXPECT_NEAR(quad->scaleY(), 1.0, 1e-12);
  EXPECT_EQ(quad->pivotX(), 0.0);
  EXPECT_EQ(quad->x(), 7.0);
  EXPECT_EQ(quad->y(), 8.0);

  // Unequal angles stay skews.
  quad->setTransformationMatrix(Matrix(1, 0, -std::tan(0.3), 1, 0, 0));
  // Here the x axis is not turned while the y axis leans by 0.3, since c / d is -tan(0.3). The
  // angles differ, so nothing may be folded into rotation.
  EXPECT_EQ(quad->rotation(), 0.0);
  EXPECT_NEAR(quad->skewX(), 0.3, 1e-12);
  EXPECT_EQ(quad->skewY(), 0.0);
  // Rebuilding from the decomposed properties gives the same matrix.
  Matrix assigned = quad->transformationMatrix();
  // Moving x away and back dirties the cache but ends on the same properties. Without this the
  // check would compare the assigned matrix with itself.
  quad->setX(1);
  quad->setX(0);
  expectMatrixNear(quad->transformationMatrix(), assigned, 1e-12);
}

// A small tree with varied placements; every pair of its objects must agree on where a point
// lies.
TEST_F(DisplayObjectTest, TransformationMatrixBetweenAnyTwoObjects) {
  auto root = host::make<Box>("root");
  auto a = host::make<Box>("a");
  auto b = host::make<Box>("b");
  auto a1 = host::make<Quad>(10, 20);
  auto a2 = host::make<Box>("a2");
  auto a21 = host::make<Quad>(5, 5);
  auto b1 = host::make<Quad>(8, 8);
  root->addChild(a);
  root->addChild(b);
  a->addChild(a1);
  a->addChild(a2);
  a2->addChild(a21);
  b->addChild(b1);
  root->setX(3);
  a->setX(10), a->setY(5), a->setRotation(0.3), a->setScaleX(2);
  b->setX(-20), b->setPivotY(4), b->setScaleY(0.5);
  a1->setSkewX(0.2), a1->setY(7);
  a2->setRotation(-1.1), a2->setPivotX(2);
  a21->setScaleX(3), a21->setX(1);
  b1->setRotation(2.5), b1->setSkewY(-0.4);

  // Plain pointers are enough here because the Refs above keep the objects alive for the whole
  // test.
  std::vector<DisplayObject*> all = {root.get(), a.get(),   b.get(), a1.get(),
                                     a2.get(),   a21.get(), b1.get()};
  Point p(1.5, -2.25);
  for (DisplayObject* from : all) {
    // A null target gives one common reference space, against which every pair can be compared.
    Point global =
        engine::utils::MatrixUtil::transformPoint(from->getTransformationMatrix(nullptr), p);
    for (DisplayObject* to : all) {
      SCOPED_TRACE(testing::Message() << from << " -> " << to);
      // Covers all 49 ordered pairs, so the target may be the object itself, an ancestor, a
      // descendant or a node in another branch. Going through the target's space must reach the
      // same common point as going directly.
      Matrix m = from->getTransformationMatrix(to);
      Point inTarget = engine::utils::MatrixUtil::transformPoint(m, p);
      Point back =
          engine::utils::MatrixUtil::transformPoint(to->getTransformationMatrix(nullptr), inTarget);
      EXPECT_NEAR(back.x, global.x, 1e-9);
      EXPECT_NEAR(back.y, global.y, 1e-9);
    }
  }
  // The short cases: self is the identity, the parent is the object's own matrix, and the
  // result argument is filled.
  EXPECT_TRUE(a21->getTransformationMatrix(a21.get()).equals(Matrix()));
  // Filled with nines so that any component the call fails to write would show up in the
  // comparison.
  Matrix out(9, 9, 9, 9, 9, 9);
  a21->getTransformationMatrix(a2.get(), &out);
  EXPECT_TRUE(out.equals(a21->transformationMatrix()));

  // It has no parent and is in no one's tree, so no path can link it to the objects above.
  auto stranger = host::make<Quad>(1, 1);
  for (DisplayObject* object : all) {
    try {
      object->getTransformationMatrix(stranger.get());
      // Reached only if the call did not throw; without it a missing exception would pass
      // unnoticed.
      ADD_FAILURE() << "connected?";
    } catch (const host::ArgumentError& e) {
      EXPECT_EQ(e.message(), "Object not connected to target");
    }
    EXPECT_THROW(object->getTransformationMatrix3D(stranger.get()), host::ArgumentError);
  }

  // Global and local conversions are inverse to each other.
  Point global = a21->localToGlobal(p);
  Point local = a21->globalToLocal(global);
  EXPECT_NEAR(local.x, p.x, 1e-9);
  EXPECT_NEAR(local.y, p.y, 1e-9);
}

// Bounds include the left and top edges but exclude the right and bottom ones, so x = 100 misses a
// quad 100 wide. The visible and touchable flags matter only when the test is made for a touch.
TEST_F(DisplayObjectTest, HitTests) {
  auto quad = host::make<Quad>(100, 50);
  struct Row {
    const char* name;
    bool visible, touchable, forTouch;
    Point point;
    bool hit;
  } rows[] = {
      {"inside", true, true, true, Point(50, 25), true},
      {"top-left edge is inside", true, true, true, Point(0, 0), true},
      {"right edge is outside", true, true, false, Point(100, 10), false},
      {"bottom edge is outside", true, true, false, Point(10, 50), false},
      {"invisible, for touch", false, true, true, Point(50, 25), false},
      {"untouchable, for touch", true, false, true, Point(50, 25), false},
      {"invisible, not for touch", false, true, false, Point(50, 25), true},
      {"untouchable, not for touch", true, false, false, Point(50, 25), true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    quad->setVisible(r.visible);
    quad->setTouchable(r.touchable);
    EXPECT_EQ(quad->hitTest(r.point, r.forTouch) == quad, r.hit);
  }

  // A container hits through its children only, front to back.
  auto box = host::make<Box>();
  auto back = host::make<Quad>(10, 10);
  auto front = host::make<Quad>(10, 10);
  box->addChild(back);
  box->addChild(front);
  // The front quad now spans x from 5 to 15 and the back one 0 to 10. At x = 7 they overlap and
  // the later child wins; at x = 2 only the back one is there.
  front->setX(5);
  EXPECT_EQ(box->hitTest(Point(7, 5)), front);
  EXPECT_EQ(box->hitTest(Point(2, 5)), back);
  EXPECT_EQ(box->hitTest(Point(20, 5)), nullptr);
  // An untouchable child is passed over rather than blocking the touch, so the quad behind it is
  // found.
  front->setTouchable(false);
  EXPECT_EQ(box->hitTest(Point(7, 5), true), back);
  // A touch group reports itself in place of the child that was hit. It still needs such a child:
  // at x = 20 there is none and the result stays null.
  box->setTouchGroup(true);
  EXPECT_EQ(box->hitTest(Point(7, 5), true), box);
  EXPECT_EQ(box->hitTest(Point(20, 5), true), nullptr);
  box->setVisible(false);
  EXPECT_EQ(box->hitTest(Point(2, 5), true), nullptr);
}

// A size is set by choosing the scale that yields it: 50 / 100 gives 0.5, and 200 / 50 gives 4.
TEST_F(DisplayObjectTest, SizeSetters) {
  auto quad = host::make<Quad>(100, 50);
  quad->setWidth(50);
  EXPECT_EQ(quad->scaleX(), 0.5);
  quad->setHeight(200);
  EXPECT_EQ(quad->scaleY(), 4.0);
  EXPECT_EQ(quad->height(), 200.0);

  // A zero-sized object keeps scale 1.
  auto empty = host::make<Box>();
  // Starting from 3 shows that setting the width resets the scale to 1 when there is no content to
  // stretch, instead of dividing by zero.
  empty->setScaleX(3);
  empty->setWidth(40);
  EXPECT_EQ(empty->scaleX(), 1.0);
  EXPECT_EQ(empty->width(), 0.0);
}

TEST_F(DisplayObjectTest, AlignPivot) {
  auto quad = host::make<Quad>(100, 50);
  quad->alignPivot();
  EXPECT_EQ(quad->pivotX(), 50.0);
  EXPECT_EQ(quad->pivotY(), 25.0);
  try {
    // The horizontal part is valid and applied before the vertical one is checked, so this call
    // throws halfway through.
    quad->alignPivot("right", "middle");
    ADD_FAILURE();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Invalid vertical alignment: middle");
  }
  EXPECT_EQ(quad->pivotX(), 100.0);  // written before the failure
  EXPECT_EQ(quad->pivotY(), 25.0);
  try {
    // The bad horizontal value is rejected before anything is written, which leaves pivotX at 100
    // for the matrix check at the end.
    quad->alignPivot("centre", "top");
    ADD_FAILURE();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Invalid horizontal alignment: centre");
  }
  // The matrix was marked dirty: it follows the new pivot.
  EXPECT_EQ(quad->transformationMatrix().tx, -100.0);
}

// root is the ancestor directly below the stage, or the object itself if it sits there, and null
// off the stage. base is the topmost object of whichever tree it is in, so it works for detached
// trees as well.
TEST_F(DisplayObjectTest, TreeNavigation) {
  auto child = host::make<Box>("child");
  auto grandchild = host::make<Quad>(1, 1);
  child->addChild(grandchild);
  auto detached = host::make<Box>();
  auto detachedChild = host::make<Quad>(1, 1);
  detached->addChild(detachedChild);
  stage->addChild(child);

  EXPECT_EQ(child->root(), child.get());
  EXPECT_EQ(grandchild->root(), child.get());
  EXPECT_EQ(grandchild->stage(), stage);
  EXPECT_EQ(grandchild->base(), stage);
  // The stage lies above every root, so it has none of its own.
  EXPECT_EQ(stage->root(), nullptr);
  EXPECT_EQ(stage->stage(), stage);
  EXPECT_EQ(detachedChild->root(), nullptr);
  EXPECT_EQ(detachedChild->stage(), nullptr);
  EXPECT_EQ(detachedChild->base(), detached.get());
  EXPECT_EQ(detached->base(), detached.get());

  // The same through properties by name.
  EXPECT_EQ(grandchild->getProperty("root").objectPointer(), child.get());
  EXPECT_EQ(detachedChild->getProperty("stage").objectPointer(), nullptr);
}

TEST_F(DisplayObjectTest, PropertiesByName) {
  auto quad = host::make<Quad>(100, 50);
  // Values are converted to the property's type on the way in: the string "2" becomes the number
  // 2, and 0 becomes false.
  quad->setProperty("x", 12);
  quad->setProperty("scaleY", "2");
  quad->setProperty("visible", 0);
  quad->setProperty("name", "hero");
  // Width goes through the scale, 25 / 100 = 0.25. The height read below is likewise 50 times the
  // scaleY of 2.
  quad->setProperty("width", 25);
  EXPECT_EQ(quad->x(), 12.0);
  EXPECT_EQ(quad->scaleY(), 2.0);
  EXPECT_FALSE(quad->visible());
  EXPECT_EQ(quad->name(), "hero");
  EXPECT_EQ(quad->scaleX(), 0.25);
  EXPECT_EQ(quad->getProperty("height").toNumber(), 100.0);
  EXPECT_TRUE(quad->hasProperty("blendMode"));
  // The subclass's setter is the one that runs: a quad's alpha decides its tint.
  quad->setProperty("alpha", 0.5);
  EXPECT_TRUE(quad->getProperty("tinted").toBoolean());
  // stage can be read by name but not written, and a write fails with the same error type as an
  // unknown name.
  EXPECT_THROW(quad->setProperty("stage", host::Value::null()), host::ReferenceError);
  EXPECT_THROW(quad->setProperty("nonsense", 1), host::ReferenceError);
  EXPECT_THROW(quad->getProperty("nonsense"), host::ReferenceError);
}

TEST_F(DisplayObjectTest, EnterFrameRegistryFollowsListenersAndStage) {
  auto quad = host::make<Quad>(1, 1);
  int calls = 0;
  // Kept in variables because removing a listener later needs the same function that was added.
  host::Function first([&calls] { ++calls; });
  host::Function second([&calls] { ++calls; });
  // Runs one frame and returns the calls made during it alone, since the counter is cleared first.
  auto frame = [&] {
    calls = 0;
    stage->advanceTime(0.1);
    return calls;
  };

  stage->addChild(quad);
  quad->addEventListener(events::Event::ENTER_FRAME, first);
  EXPECT_EQ(frame(), 1);
  quad->addEventListener(events::Event::ENTER_FRAME, second);
  EXPECT_EQ(frame(), 2);  // registered once, both listeners run
  quad->removeEventListener(events::Event::ENTER_FRAME, first);
  EXPECT_EQ(frame(), 1);
  quad->removeEventListener(events::Event::ENTER_FRAME, second);
  EXPECT_EQ(frame(), 0);

  // Off the stage first, then added: delivery follows the stage.
  quad->removeFromParent();
  quad->addEventListener(events::Event::ENTER_FRAME, first);
  EXPECT_EQ(frame(), 0);
  stage->addChild(quad);
  EXPECT_EQ(frame(), 1);
  quad->removeFromParent();
  EXPECT_EQ(frame(), 0);
  stage->addChild(quad);
  // Done while the quad is on the stage, so dropping all listeners at once must also end its frame
  // delivery.
  quad->removeEventListeners();
  EXPECT_EQ(frame(), 0);

  // A nested object joins and leaves with its container.
  auto box = host::make<Box>();
  auto inner = host::make<Quad>(1, 1);
  box->addChild(inner);
  // Added while the container is still detached; putting the container on the stage must be enough
  // to start delivery to the nested object.
  inner->addEventListener(events::Event::ENTER_FRAME, first);
  stage->addChild(box);
  EXPECT_EQ(frame(), 1);
  box->removeFromParent();
  EXPECT_EQ(frame(), 0);

  // The passed time is the event's data.
  double passed = 0;
  stage->addChild(quad);
  quad->addEventListener(
      events::Event::ENTER_FRAME,
      host::Function([&](events::EnterFrameEvent* e) { passed = e->passedTime(); }));
  stage->advanceTime(0.25);
  EXPECT_EQ(passed, 0.25);
}

// The event is dispatched by hand without removing anything. Off the stage it must be swallowed
// before reaching the listener; on the stage it is delivered normally.
TEST_F(DisplayObjectTest, RemovedFromStageNeedsAStage) {
  auto quad = host::make<Quad>(1, 1);
  quad->setName("q");
  // The listeners it hands out point back at this object, so it has to stay alive and in place
  // while events can still arrive.
  EventLog log;
  log.listen(*quad, {events::Event::REMOVED_FROM_STAGE});
  quad->dispatchEventWith(events::Event::REMOVED_FROM_STAGE);
  EXPECT_TRUE(log.entries.empty());
  stage->addChild(quad);
  quad->dispatchEventWith(events::Event::REMOVED_FROM_STAGE);
  EXPECT_EQ(log.entries, std::vector<std::string>{"q:removedFromStage"});
}

TEST_F(DisplayObjectTest, DisposeDropsListenersAndRegistration) {
  auto quad = host::make<Quad>(1, 1);
  int calls = 0;
  quad->addEventListener(events::Event::ENTER_FRAME, host::Function([&calls] { ++calls; }));
  quad->addEventListener("custom", host::Function([&calls] { ++calls; }));
  stage->addChild(quad);
  // Disposal drops listeners of both kinds, frame and custom, but does not detach the object, so
  // its parent still holds it.
  quad->dispose();
  stage->advanceTime(0.1);
  quad->dispatchEventWith("custom");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(quad->parent(), stage);  // still in the tree
  quad->dispose();                   // a second dispose is harmless
}

TEST_F(DisplayObjectTest, HandCursorFollowsTouchesOnTheObject) {
  auto quad = host::make<Quad>(10, 10);
  auto other = host::make<Quad>(10, 10);
  stage->addChild(quad);
  stage->addChild(other);
  quad->setUseHandCursor(true);
  // Repeating the call must not add a second listener; otherwise the single switch-off below would
  // leave one behind.
  quad->setUseHandCursor(true);
  auto touch = host::make<events::Touch>(0);
  touch->setTarget(quad.get());
  // Dispatches straight to the quad, whatever the touch's target is, and returns the resulting
  // cursor. That lets the target be varied separately from the receiver.
  auto send = [&](const char* phase) {
    touch->setPhase(phase);
    quad->dispatchEvent(host::make<events::TouchEvent>(events::TouchEvent::TOUCH,
                                                       std::vector<Ref<events::Touch>>{touch}));
    return host::ui::Mouse::cursor();
  };
  EXPECT_EQ(send("began"), "button");
  EXPECT_EQ(send("ended"), "auto");
  touch->setTarget(other.get());
  touch->setPhase("hover");
  EXPECT_EQ(send("hover"), "auto");  // the touch is not on the quad
  quad->setUseHandCursor(false);
  EXPECT_FALSE(quad->hasEventListener(events::TouchEvent::TOUCH));
  touch->setTarget(quad.get());
  EXPECT_EQ(send("began"), "auto");  // no longer listening
  // The cursor is shared through static calls and outlives this test, so it is left at its default
  // for the next one.
  host::ui::Mouse::setCursor("auto");
}

// The 3D conversions need a stage in both directions, and throw for a detached object instead of
// returning a point.
TEST_F(DisplayObjectTest, ObjectsWithoutAStageThrowIn3D) {
  auto quad = host::make<Quad>(1, 1);
  try {
    quad->local3DToGlobal(host::geom::Vector3D(1, 2, 3));
    ADD_FAILURE();
  } catch (const host::errors::IllegalOperationError& e) {
    EXPECT_EQ(e.message(), "Object not connected to stage");
  }
  EXPECT_THROW(quad->globalToLocal3D(Point(1, 2)), host::errors::IllegalOperationError);
  // On the stage, a point at z = 0 projects onto itself.
  stage->addChild(quad);
  // With z = 0 only the quad's own offset applies, so (1, 2) ends up at (30 + 1, 2).
  quad->setX(30);
  Point global = quad->local3DToGlobal(host::geom::Vector3D(1, 2, 0));
  EXPECT_NEAR(global.x, 31, 1e-9);
  EXPECT_NEAR(global.y, 2, 1e-9);
}

}  // namespace
}  // namespace engine::display
