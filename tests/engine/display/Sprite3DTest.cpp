// 3D sprites: the 3D marking of their subtree, their matrices, the flat fast path, drawing
// under the stage's camera and hit tests through the 3D transform.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "RenderTestSupport.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/QuadBatch.h"
#include "engine/display/Sprite.h"
#include "engine/display/Sprite3D.h"
#include "host/core/Error.h"
#include "host/errors/IllegalOperationError.h"

namespace {

using engine::display::DisplayObject;
using engine::display::Image;
using engine::display::Quad;
using engine::display::QuadBatch;
using engine::display::Sprite;
using engine::display::Sprite3D;
using host::Ref;

using Sprite3DTest = rendertest::RenderTest;

TEST_F(Sprite3DTest, MarksItsSubtreeAs3D) {
  auto sprite3D = host::make<Sprite3D>();
  EXPECT_TRUE(sprite3D->is3D());
  auto container = host::make<Sprite>();
  auto leaf = host::make<Quad>(4, 4);
  container->addChild(leaf);
  auto nested = host::make<Sprite3D>();

  sprite3D->addChild(container);
  sprite3D->addChild(nested);
  EXPECT_TRUE(container->is3D());
  EXPECT_TRUE(leaf->is3D());
  // A child added to a container inside the 3D sprite is marked as well.
  auto late = host::make<Quad>(4, 4);
  container->addChild(late);
  EXPECT_TRUE(late->is3D());

  sprite3D->removeChild(container);
  sprite3D->removeChild(nested);
  EXPECT_FALSE(container->is3D());
  EXPECT_FALSE(leaf->is3D());
  EXPECT_FALSE(late->is3D());
  EXPECT_TRUE(nested->is3D());
}

TEST_F(Sprite3DTest, FlatUntilItLeavesThePlane) {
  auto sprite = host::make<Sprite3D>();
  sprite->setX(10);
  sprite->setZ(0.000001);
  EXPECT_EQ(sprite->transformationMatrix().tx, 10);

  sprite->setZ(0.001);
  const host::geom::Matrix& flat = sprite->transformationMatrix();
  EXPECT_EQ(flat.a, 1);
  EXPECT_EQ(flat.tx, 0);
  EXPECT_EQ(sprite->transformationMatrix3D().rawData()[12], 10);
  EXPECT_DOUBLE_EQ(sprite->transformationMatrix3D().rawData()[14], 0.001);

  sprite->setScaleX(0);
  EXPECT_DOUBLE_EQ(sprite->transformationMatrix3D().rawData()[0], 1e-05);

  // A 2D matrix puts it back on the plane.
  sprite->setRotationX(1);
  sprite->setTransformationMatrix(host::geom::Matrix(1, 0, 0, 1, 5, 6));
  EXPECT_EQ(sprite->z(), 0);
  EXPECT_EQ(sprite->rotationX(), 0);
  EXPECT_EQ(sprite->transformationMatrix().tx, 5);
}

TEST_F(Sprite3DTest, AnglesAndRefusedSkews) {
  auto sprite = host::make<Sprite3D>();
  sprite->setRotationX(3 * std::numbers::pi / 2);
  EXPECT_NEAR(sprite->rotationX(), -std::numbers::pi / 2, 1e-12);
  sprite->setRotationZ(1);
  EXPECT_EQ(sprite->rotation(), 1);
  for (auto setter : {&Sprite3D::setSkewX, &Sprite3D::setSkewY}) {
    try {
      (sprite.get()->*setter)(0.5);
      FAIL() << "no error";
    } catch (const host::Error& e) {
      EXPECT_EQ(std::string(e.message()), "3D objects do not support skewing");
    }
  }
  EXPECT_EQ(sprite->skewX(), 0);
}

TEST_F(Sprite3DTest, RotatedSpriteWithAChildUnderTheCamera) {
  Ref<engine::textures::Texture> texture = quadrantTexture(32, 32);
  stage->addChild(host::make<Image>(texture));  // batched before the 3D sprite's children
  auto sprite = host::make<Sprite3D>();
  sprite->setX(32);
  sprite->setY(32);
  sprite->setRotationY(0.9);
  auto image = host::make<Image>(texture);
  image->setX(-16);
  image->setY(-16);
  sprite->addChild(image);
  stage->addChild(sprite);

  EXPECT_EQ(renderFrame(), 2);
  auto frame = capture();
  EXPECT_TRUE(matches(*frame, "sprite3d_rotated"));
  // Turned about its vertical axis, the image no longer reaches its flat width.
  EXPECT_EQ(frame->getPixel32(32 + 15, 32), 0xFF202020u);
  EXPECT_NE(frame->getPixel32(32 + 3, 32), 0xFF202020u);

  // Flat again, the sprite joins the ordinary batches.
  sprite->setRotationY(0);
  EXPECT_EQ(renderFrame(), 1);
}

TEST_F(Sprite3DTest, HitTestsFollowTheProjectedPlane) {
  auto sprite = host::make<Sprite3D>();
  sprite->setX(32);
  sprite->setY(32);
  sprite->setRotationY(1.2);
  auto quad = host::make<Quad>(20, 20);
  quad->setX(-10);
  quad->setY(-10);
  sprite->addChild(quad);
  stage->addChild(sprite);

  EXPECT_EQ(stage->hitTest(host::geom::Point(33, 33)).get(), quad.get());
  EXPECT_NE(stage->hitTest(host::geom::Point(40, 33)).get(), quad.get());
  EXPECT_NEAR(quad->globalToLocal(host::geom::Point(32, 32)).x, 10, 1e-6);

  // Off the stage there is no camera to project from.
  sprite->removeFromParent();
  EXPECT_THROW(sprite->hitTest(host::geom::Point(0, 0)), host::Error);
}

TEST_F(Sprite3DTest, CannotBeFlattened) {
  auto sprite = host::make<Sprite>();
  sprite->addChild(host::make<Sprite3D>());
  std::vector<Ref<QuadBatch>> batches;
  EXPECT_THROW(QuadBatch::compile(*sprite, batches), host::errors::IllegalOperationError);
}

}  // namespace
