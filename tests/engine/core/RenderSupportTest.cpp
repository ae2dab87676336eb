/*
 * Checks the matrix side of rendering: the 2D and 3D projections of a shown area, the model-view
 * stack with its blend mode, and the flag strings for texture lookups. Both projection tests feed
 * points through the matrices and compare clip-space results, so the 2D and 3D forms are held to
 * the same mapping on the plane z = 0. The stack test runs as one sequence on a single object,
 * where each expectation builds on the state left by the calls before it.
 */
#include "engine/core/RenderSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/core/Error.h"
#include "host/geom/Matrix3D.h"
#include "host/geom/Vector3D.h"

namespace {

using engine::core::RenderSupport;
using host::geom::Matrix;
using host::geom::Matrix3D;
using host::geom::Vector3D;

// Clip-space x and y of a point after the perspective divide.
std::pair<double, double> project(const Matrix3D& m, double x, double y, double z) {
  Vector3D p = m.transformVector(Vector3D(x, y, z));
  const auto& r = m.rawData();
  // transformVector's x and y are used undivided, so w is worked out here from the raw data, where
  // elements 3, 7, 11 and 15 weigh x, y, z and the constant.
  const double w = r[3] * x + r[7] * y + r[11] * z + r[15];
  return {p.x / w, p.y / w};
}

TEST(RenderSupportTest, ProjectionMapsTheShownAreaToClipSpace) {
  auto support = host::make<RenderSupport>();
  support->setProjectionMatrix(0, 0, 320, 480);

  const Matrix& p = support->projectionMatrix();
  // Clip space is 2 units across, so a = 2 / 320 = 0.00625 and d = -2 / 480; d is negative because
  // stage y grows downwards and clip-space y upwards.
  EXPECT_DOUBLE_EQ(p.a, 0.00625);
  EXPECT_EQ(p.b, 0);
  EXPECT_EQ(p.c, 0);
  EXPECT_NEAR(p.d, -0.0041667, 1e-7);
  EXPECT_DOUBLE_EQ(p.tx, -1);
  EXPECT_DOUBLE_EQ(p.ty, 1);

  // On the plane z = 0 the 3D projection agrees with the 2D one.
  const Matrix3D& p3 = support->projectionMatrix3D();
  for (auto [x, y] : {std::pair{0.0, 0.0}, {320.0, 480.0}, {100.0, 30.0}}) {
    auto [px, py] = project(p3, x, y, 0);
    EXPECT_NEAR(px, p.a * x + p.tx, 1e-12);
    EXPECT_NEAR(py, p.d * y + p.ty, 1e-12);
  }
  // The default camera looks at the centre from 292.878 points: a point as far behind the
  // stage appears halfway to the centre.
  const double focal = 320 / std::tan(0.5) * 0.5;
  EXPECT_NEAR(focal, 292.878, 1e-3);
  auto [cx, cy] = project(p3, 160, 240, 1000);
  EXPECT_NEAR(cx, 0, 1e-12);
  EXPECT_NEAR(cy, 0, 1e-12);
  // At z = focal, w is twice its value on the plane z = 0, so the corner's (-1, 1) shrinks to
  // (-0.5, 0.5).
  auto [hx, hy] = project(p3, 0, 0, focal);
  EXPECT_NEAR(hx, -0.5, 1e-12);
  EXPECT_NEAR(hy, 0.5, 1e-12);
}

TEST(RenderSupportTest, ProjectionOfAnOffsetArea) {
  auto support = host::make<RenderSupport>();
  // The 2D result follows from the first four arguments alone: a = 2 / 100 = 0.02 and tx = -1 - 50
  // * 0.02 = -2, so x = 150 gives 1.
  support->setProjectionMatrix(50, 20, 100, 200, 400, 300);
  const Matrix& p = support->projectionMatrix();
  // (x, y) goes to (-1, 1), (x + width, y + height) to (1, -1).
  EXPECT_DOUBLE_EQ(p.a * 50 + p.tx, -1);
  EXPECT_DOUBLE_EQ(p.d * 20 + p.ty, 1);
  EXPECT_DOUBLE_EQ(p.a * 150 + p.tx, 1);
  EXPECT_DOUBLE_EQ(p.d * 220 + p.ty, -1);
  auto [px, py] = project(support->projectionMatrix3D(), 150, 220, 0);
  EXPECT_NEAR(px, 1, 1e-12);
  EXPECT_NEAR(py, -1, 1e-12);
}

TEST(RenderSupportTest, MatrixStackAndBlendMode) {
  auto support = host::make<RenderSupport>();
  support->translateMatrix(10, 20);
  support->pushMatrix();
  // The scale applies before the earlier translation, so tx stays 10; in the other order it would
  // become 20.
  support->scaleMatrix(2, 3);
  EXPECT_EQ(support->modelViewMatrix().a, 2);
  EXPECT_EQ(support->modelViewMatrix().tx, 10);
  support->popMatrix();
  EXPECT_EQ(support->modelViewMatrix().a, 1);
  EXPECT_EQ(support->modelViewMatrix().tx, 10);
  EXPECT_THROW(support->popMatrix(), host::RangeError);
  EXPECT_THROW(support->popMatrix3D(), host::RangeError);
  EXPECT_EQ(support->modelViewMatrix().tx, 10);  // a failed pop changes nothing

  // The mvp matrix is model-view, then projection.
  support->setProjectionMatrix(0, 0, 100, 100);
  const Matrix& mvp = support->mvpMatrix();
  EXPECT_DOUBLE_EQ(mvp.tx, 10 * 0.02 - 1);
  EXPECT_EQ(&support->mvpMatrix(), &mvp);

  EXPECT_EQ(support->blendMode(), "normal");
  support->setBlendMode("add");
  // "auto" leaves the current mode in place, so "add" is still read back.
  support->setBlendMode("auto");
  EXPECT_EQ(support->blendMode(), "add");
  // A new frame resets both the blend mode and the model-view matrix, which still held the
  // translation.
  support->nextFrame();
  EXPECT_EQ(support->blendMode(), "normal");
  EXPECT_TRUE(support->modelViewMatrix().equals(Matrix()));
}

TEST(RenderSupportTest, TextureLookupFlags) {
  struct Case {
    const char* format;
    bool mipMapping, repeat;
    const char* smoothing;
    const char* flags;
  };
  // "bgra" adds no format flag, and without mipmaps even "trilinear" yields mipnone.
  const Case cases[] = {
      {"bgra", true, false, "trilinear", "<2d,clamp,linear,miplinear>"},
      {"compressedAlpha", false, true, "none", "<2d,repeat,dxt5,nearest,mipnone>"},
      {"compressed", true, false, "bilinear", "<2d,clamp,dxt1,linear,mipnearest>"},
      {"bgra", false, false, "bilinear", "<2d,clamp,linear,mipnone>"},
      {"bgra", true, true, "none", "<2d,repeat,nearest,mipnearest>"},
      {"bgra", false, false, "trilinear", "<2d,clamp,linear,mipnone>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RenderSupport::getTextureLookupFlags(c.format, c.mipMapping, c.repeat, c.smoothing),
              c.flags);
}

}  // namespace
