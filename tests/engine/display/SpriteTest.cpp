/*
 * Checks a sprite's flattened state and its clip rectangle on small display trees built in memory,
 * with no stage or rendered frame. The clip tests go from who owns the rectangle, to its bounds in
 * a rotated parent space, to its effect on hit tests and bounds. Each test builds its own objects,
 * so the tests share no state and can run in any order.
 */
#include "engine/display/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/display/Quad.h"
#include "engine/events/Event.h"

namespace {

using engine::display::Quad;
using engine::display::Sprite;
using host::Ref;
using host::geom::Point;
using host::geom::Rectangle;

// Compares position and size field by field with an absolute tolerance, since rotated bounds carry
// rounding error. A NaN in any field makes its comparison false, so it counts as a mismatch. On
// failure the message prints both rectangles.
testing::AssertionResult sameSpriteRect(const Rectangle& a, const Rectangle& b, double eps = 1e-9) {
  if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps &&
      std::abs(a.width - b.width) <= eps && std::abs(a.height - b.height) <= eps)
    return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "(" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << ") vs (" << b.x
         << ", " << b.y << ", " << b.width << ", " << b.height << ")";
}

TEST(SpriteTest, FlattenBroadcastsAndReportsItsState) {
  auto sprite = host::make<Sprite>();
  auto child = host::make<Sprite>();
  auto grandchild = host::make<Quad>(1, 1);
  child->addChild(grandchild);
  sprite->addChild(child);
  std::vector<std::string> heard;
  // Only the two ends of the chain listen; the middle sprite does not. The flag is captured by
  // value because the loop variable is gone by the time the event fires, while the list is shared
  // by reference.
  for (auto* object : std::vector<engine::display::DisplayObject*>{sprite.get(), grandchild.get()})
    object->addEventListener(engine::events::Event::FLATTEN,
                             host::Function([&heard, isQuad = object == grandchild.get()] {
                               heard.push_back(isQuad ? "quad" : "sprite");
                             }));

  EXPECT_FALSE(sprite->isFlattened());
  sprite->flatten(true);
  EXPECT_TRUE(sprite->isFlattened());
  // The exact list checks the order, ancestor first, and also that each listener ran just once.
  EXPECT_EQ(heard, (std::vector<std::string>{"sprite", "quad"}));
  sprite->unflatten();
  EXPECT_FALSE(sprite->isFlattened());
}

TEST(SpriteTest, ClipRectIsACopyButTheGetterHandsOutTheStoredOne) {
  auto sprite = host::make<Sprite>();
  EXPECT_EQ(sprite->clipRect(), nullptr);
  EXPECT_FALSE(sprite->getClipRect(sprite.get()).has_value());

  Rectangle given(0, 0, 100, 100);
  sprite->setClipRect(&given);
  Rectangle* stored = sprite->clipRect();
  ASSERT_NE(stored, nullptr);
  EXPECT_NE(stored, &given);
  given.width = 10;
  EXPECT_EQ(sprite->clipRect()->width, 100);  // changing the given rectangle changes nothing
  stored->width = 50;
  EXPECT_EQ(sprite->clipRect()->width, 50);  // changing the stored one changes the clip

  Rectangle next(1, 2, 3, 4);
  sprite->setClipRect(&next);
  EXPECT_EQ(sprite->clipRect(), stored);  // updated in place
  EXPECT_TRUE(sameSpriteRect(*stored, next));

  sprite->setClipRect(nullptr);
  EXPECT_EQ(sprite->clipRect(), nullptr);
}

TEST(SpriteTest, ClipRectOfARotatedSpriteInItsParent) {
  auto parent = host::make<Sprite>();
  auto sprite = host::make<Sprite>();
  parent->addChild(sprite);
  sprite->setRotation(std::numbers::pi / 4);
  Rectangle clip(0, 0, 100, 100);
  sprite->setClipRect(&clip);
  // Turned by 45 degrees, the corners (100, 0), (100, 100) and (0, 100) land near (70.7, 70.7),
  // (0, 141.4) and (-70.7, 70.7). The enclosing box therefore starts at x = -70.7, y = 0 and is
  // 141.4 wide and high.
  const double half = 100 / std::sqrt(2.0);
  Rectangle result;
  std::optional<Rectangle> bounds = sprite->getClipRect(parent.get(), &result);
  ASSERT_TRUE(bounds.has_value());
  EXPECT_TRUE(sameSpriteRect(*bounds, Rectangle(-half, 0, 2 * half, 2 * half), 1e-9));
  EXPECT_TRUE(sameSpriteRect(result, *bounds));
}

TEST(SpriteTest, ClipRectLimitsHitTestsAndBounds) {
  auto sprite = host::make<Sprite>();
  auto quad = host::make<Quad>(200, 200);
  // The quad spans x from -50 to 150 and y from 0 to 200, so every point tested below lies on it
  // and a miss can only come from the clip.
  quad->setX(-50);
  sprite->addChild(quad);
  Rectangle clip(10, 10, 100, 100);
  sprite->setClipRect(&clip);

  EXPECT_EQ(sprite->hitTest(Point(10, 10)).get(), quad.get());  // left and top edges are inside
  EXPECT_EQ(sprite->hitTest(Point(109.9, 50)).get(), quad.get());
  EXPECT_EQ(sprite->hitTest(Point(110, 50)), nullptr);  // right and bottom edges are outside
  EXPECT_EQ(sprite->hitTest(Point(50, 110)), nullptr);
  EXPECT_EQ(sprite->hitTest(Point(5, 50)), nullptr);

  EXPECT_TRUE(sameSpriteRect(sprite->getBounds(sprite.get()), Rectangle(10, 10, 100, 100)));
  Rectangle away(500, 500, 10, 10);
  sprite->setClipRect(&away);
  EXPECT_TRUE(sprite->getBounds(sprite.get()).isEmpty());

  sprite->setClipRect(nullptr);
  EXPECT_EQ(sprite->hitTest(Point(5, 50)).get(), quad.get());
  EXPECT_TRUE(sameSpriteRect(sprite->getBounds(sprite.get()), Rectangle(-50, 0, 200, 200)));
}

}  // namespace
