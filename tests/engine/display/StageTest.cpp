/*
 * Tests which properties a stage refuses to change, where its hit area ends, how its camera point
 * follows size, projection offset and focal length, and whom it tells about a frame. The refusal
 * and frame cases use the `stage` supplied by the EngineTest fixture, while the others build a 480
 * × 320 stage so that their expected numbers are fixed. In the frame case advanceTime() reaches
 * directly registered objects as well as listeners in the stage's tree, and they share one log
 * whose order is compared.
 */
#include "engine/display/Stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DisplayTestSupport.h"
#include "engine/display/Quad.h"
#include "engine/events/Event.h"
#include "engine/filters/FragmentFilter.h"
#include "host/errors/IllegalOperationError.h"

namespace {

using displaytest::Box;
using displaytest::EngineTest;
using engine::display::Quad;
using engine::display::Stage;
using engine::events::Event;
using host::geom::Point;

using StageTest = EngineTest;

TEST_F(StageTest, RefusesToBeMovedScaledSkewedRotatedOrFiltered) {
  struct Case {
    const char* what;
    std::function<void(Stage&)> set;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"width", [](Stage& s) { s.setWidth(10); }, "Cannot set width of stage"},
      {"height", [](Stage& s) { s.setHeight(10); }, "Cannot set height of stage"},
      {"x", [](Stage& s) { s.setX(10); }, "Cannot set x-coordinate of stage"},
      {"y", [](Stage& s) { s.setY(10); }, "Cannot set y-coordinate of stage"},
      {"scaleX", [](Stage& s) { s.setScaleX(2); }, "Cannot scale stage"},
      {"scaleY", [](Stage& s) { s.setScaleY(2); }, "Cannot scale stage"},
      {"skewX", [](Stage& s) { s.setSkewX(1); }, "Cannot skew stage"},
      {"skewY", [](Stage& s) { s.setSkewY(1); }, "Cannot skew stage"},
      {"rotation", [](Stage& s) { s.setRotation(1); }, "Cannot rotate stage"},
      {"filter", [](Stage& s) { s.setFilter(nullptr); },
       "Cannot add filter to stage. Add it to 'root' instead!"},
      // Through the property table, as tweens set them.
      {"x by name", [](Stage& s) { s.setProperty("x", 5.0); }, "Cannot set x-coordinate of stage"},
  };
  // ADD_FAILURE() does not throw, so a setter that accepts its value is reported and the next case
  // still runs. An error of another type is not caught here and ends the test.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.set(*stage);
      ADD_FAILURE() << "no error";
    } catch (const host::errors::IllegalOperationError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
  // A refused setter must leave the value alone as well as throw; storing 10 first and throwing
  // afterwards would fail here.
  EXPECT_EQ(stage->x(), 0);
  EXPECT_EQ(stage->y(), 0);
  EXPECT_EQ(stage->scaleX(), 1);
  EXPECT_EQ(stage->scaleY(), 1);
  EXPECT_EQ(stage->skewX(), 0);
  EXPECT_EQ(stage->rotation(), 0);
  EXPECT_EQ(stage->filter(), nullptr);
  EXPECT_TRUE(stage->transformationMatrix().equals(host::geom::Matrix()));

  // What stays free.
  stage->setAlpha(0.5);
  stage->setPivotX(3);
  EXPECT_EQ(stage->alpha(), 0.5);
  EXPECT_EQ(stage->pivotX(), 3);
}

TEST_F(StageTest, HitTestCoversItsAreaEdgesIncluded) {
  auto small = host::make<Stage>(480, 320);
  EXPECT_EQ(small->hitTest(Point(480, 320)).get(), small.get());
  EXPECT_EQ(small->hitTest(Point(0, 0)).get(), small.get());
  EXPECT_EQ(small->hitTest(Point(480.5, 0)), nullptr);
  EXPECT_EQ(small->hitTest(Point(-1, 10)), nullptr);
  EXPECT_EQ(small->hitTest(Point(10, 320.5)), nullptr);

  // The quad covers x from 50 to 150, so 60 finds it and 10 falls through to the stage's own area.
  auto quad = host::make<Quad>(100, 100);
  quad->setX(50);
  small->addChild(quad);
  EXPECT_EQ(small->hitTest(Point(60, 10)).get(), quad.get());
  EXPECT_EQ(small->hitTest(Point(10, 10)).get(), small.get());

  // With true as second argument the flags count, and an untouchable stage hides its children too.
  // With false the quad is found in spite of the flag.
  small->setTouchable(false);
  EXPECT_EQ(small->hitTest(Point(60, 10), true), nullptr);
  EXPECT_EQ(small->hitTest(Point(10, 10), true), nullptr);
  EXPECT_EQ(small->hitTest(Point(60, 10), false).get(), quad.get());
  small->setTouchable(true);
  small->setVisible(false);
  EXPECT_EQ(small->hitTest(Point(10, 10), true), nullptr);
}

TEST_F(StageTest, CameraSitsInFrontOfTheCentreAtTheFocalLength) {
  auto small = host::make<Stage>(480, 320);
  // The default field of view is 1 radian, so the distance is half the width over the tangent of
  // half the angle: 240 / 0.5463 = 439.317.
  const double focal = 480 / (2 * std::tan(0.5));
  EXPECT_NEAR(small->focalLength(), 439.317, 1e-3);
  EXPECT_DOUBLE_EQ(small->focalLength(), focal);

  const host::geom::Vector3D& camera = small->cameraPosition();
  EXPECT_DOUBLE_EQ(camera.x, 240);
  EXPECT_DOUBLE_EQ(camera.y, 160);
  EXPECT_DOUBLE_EQ(camera.z, -focal);

  // The offset is added to the centre: 240 + 10 = 250 and 160 - 5 = 155. The getter runs again
  // before these reads, so the test does not depend on the setter alone refreshing the vector.
  small->setProjectionOffset(Point(10, -5));
  EXPECT_EQ(&small->cameraPosition(), &camera);  // one stored vector
  EXPECT_DOUBLE_EQ(camera.x, 250);
  EXPECT_DOUBLE_EQ(camera.y, 155);

  // Moves the angle away from 1 first; otherwise the final check would pass even if
  // setFocalLength() did nothing.
  small->setFieldOfView(2.0);
  small->setFocalLength(focal);
  EXPECT_NEAR(small->fieldOfView(), 1.0, 1e-12);
}

TEST_F(StageTest, EnterFrameGoesToEachRegistrationInOrder) {
  std::vector<std::string> heard;
  auto listenerFor = [&heard](std::string name) {
    return host::Function([&heard, name] { heard.push_back(name); });
  };

  // Off the stage, so only the direct registrations count.
  auto twice = host::make<Quad>(1, 1);
  twice->addEventListener(Event::ENTER_FRAME, listenerFor("twice"));
  stage->addEnterFrameListener(twice.get());
  stage->addEnterFrameListener(twice.get());

  // A registered object removed from the stage during the delivery still hears this frame.
  auto remover = host::make<Quad>(1, 1);
  auto removed = host::make<Quad>(1, 1);
  stage->addChild(remover);
  stage->addChild(removed);
  remover->addEventListener(Event::ENTER_FRAME, host::Function([&heard, &removed] {
                              heard.push_back("remover");
                              removed->removeFromParent();
                            }));
  removed->addEventListener(Event::ENTER_FRAME, listenerFor("removed"));

  // A listener of another type on the stage's tree is never visited.
  auto bystander = host::make<Quad>(1, 1);
  stage->addChild(bystander);
  bystander->addEventListener("other", listenerFor("bystander"));

  stage->advanceTime(0.1);
  EXPECT_EQ(heard, (std::vector<std::string>{"twice", "twice", "remover", "removed"}));

  heard.clear();
  // Takes away one of the two registrations, so one call remains. `removed` left the stage in the
  // first frame and is silent now.
  stage->removeEnterFrameListener(twice.get());
  stage->advanceTime(0.1);
  EXPECT_EQ(heard, (std::vector<std::string>{"twice", "remover"}));

  stage->removeEnterFrameListener(twice.get());
  stage->removeEnterFrameListener(twice.get());  // not registered any more: nothing happens
}

}  // namespace
