/*
 * Checks that an image's output stays in step with its texture and vertices. The helpers copy the
 * image's vertices into a fresh buffer, because the coordinates an image reports and the ones it
 * hands to a batch differ once its texture is a region or has a frame. Tests change one thing on
 * the image and read the copy again, so a stale cached copy shows up as an old number. The last
 * comparison sets the 32-bit path used for render-state batches against the 64-bit copy, bit for
 * bit.
 */
#include "engine/display/Image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>

#include "../textures/FakeTexture.h"
#include "DisplayTestSupport.h"
#include "engine/textures/SubTexture.h"
#include "host/core/Error.h"

namespace engine::display {
namespace {

using displaytest::EngineTest;
using host::geom::Point;
using host::geom::Rectangle;
using textures::SubTexture;
using texturetest::FakeTexture;

using ImageTest = EngineTest;

// The buffer is created with the image's own alpha mode, so that the copy has the same
// premultiplied state at both ends. The result is the coordinate after mapping into the texture's
// region, unlike getTexCoords on the image itself.
Point drawnTexCoords(Image& image, int vertex) {
  utils::VertexData out(4, image.premultipliedAlpha());
  image.copyVertexDataTo(out);
  Point p;
  out.getTexCoords(vertex, p);
  return p;
}

// Positions do not depend on the alpha mode, so the buffer keeps its default here. A frame's
// offset is visible in this copy.
Point drawnPosition(Image& image, int vertex) {
  utils::VertexData out(4);
  image.copyVertexDataTo(out);
  Point p;
  out.getPosition(vertex, p);
  return p;
}

TEST_F(ImageTest, SizeAndCoordinatesFromItsTexture) {
  auto atlas = host::make<FakeTexture>(100, 100);
  // The region covers x 50 to 100 and y 0 to 25 of a 100 by 100 texture. Corner 0 therefore maps
  // to 50/100 = 0.5 and corner 3 to (1, 25/100 = 0.25).
  Rectangle region(50, 0, 50, 25);
  auto image = host::make<Image>(host::make<SubTexture>(atlas, &region));
  EXPECT_TRUE(image->getBounds(image.get()).equals(Rectangle(0, 0, 50, 25)));
  // The image keeps its own coordinates; what it hands to a batch is mapped into the region.
  EXPECT_TRUE(image->getTexCoords(1).equals(Point(1, 0)));
  EXPECT_TRUE(drawnTexCoords(*image, 1).equals(Point(1, 0)));
  EXPECT_TRUE(drawnTexCoords(*image, 0).equals(Point(0.5, 0)));
  EXPECT_TRUE(drawnTexCoords(*image, 3).equals(Point(1, 0.25)));
  EXPECT_EQ(image->smoothing(), "bilinear");
  EXPECT_FALSE(image->tinted());

  // A framed texture sizes the image to the frame and moves the drawn corners.
  Rectangle trimmed(0, 0, 16, 14), frame(-2, -3, 20, 20);
  // The frame starts at (-2, -3), so the 16 by 14 region is drawn from (2, 3) to (2 + 16, 3 + 14)
  // = (18, 17), while the width is the frame's 20.
  auto framed = host::make<Image>(host::make<SubTexture>(atlas, &trimmed, false, &frame));
  EXPECT_EQ(framed->width(), 20.0);
  EXPECT_TRUE(drawnPosition(*framed, 0).equals(Point(2, 3)));
  EXPECT_TRUE(drawnPosition(*framed, 3).equals(Point(18, 17)));

  try {
    host::make<Image>(nullptr);
    ADD_FAILURE();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Texture cannot be null");
  }
}

TEST_F(ImageTest, TextureChangeKeepsTheSizeUntilReadjusted) {
  auto small = host::make<FakeTexture>(10, 10);
  auto big = host::make<FakeTexture>(40, 30, 1, false);
  auto image = host::make<Image>(small);
  image->setColor(0x808080);
  image->setAlpha(1.0);
  // With premultiplied alpha, half alpha on one corner means its colour is held scaled down.
  // Reading 0x808080 back after the switch shows that the conversion undoes the scaling.
  image->setVertexAlpha(0, 0.5);
  image->setTexture(big);
  EXPECT_EQ(image->width(), 10.0);
  // Colours are converted to the new texture's straight alpha.
  EXPECT_EQ(image->getVertexColor(0), 0x808080u);
  EXPECT_FALSE(image->premultipliedAlpha());
  image->readjustSize();
  EXPECT_EQ(image->width(), 40.0);
  EXPECT_EQ(image->height(), 30.0);
  EXPECT_TRUE(drawnPosition(*image, 3).equals(Point(40, 30)));

  // A refused texture must leave the previous one in place, so the check has to come before the
  // assignment.
  EXPECT_THROW(image->setTexture(nullptr), host::ArgumentError);
  EXPECT_EQ(image->texture(), big.get());
  image->setProperty("texture", host::Value(small));
  EXPECT_EQ(image->getProperty("texture").objectPointer(), small.get());
}

TEST_F(ImageTest, CacheFollowsEveryVertexChange) {
  auto atlas = host::make<FakeTexture>(100, 100);
  Rectangle left(0, 0, 50, 100), right(50, 0, 50, 100);
  // The left half maps u = 1 to 0.5 and the right half maps it to 1.0. Within the right half, u =
  // 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, and u = 0 gives 0.5.
  auto image = host::make<Image>(host::make<SubTexture>(atlas, &left));
  EXPECT_EQ(drawnTexCoords(*image, 1).x, 0.5);
  image->setTexture(host::make<SubTexture>(atlas, &right));
  EXPECT_EQ(drawnTexCoords(*image, 1).x, 1.0);
  image->setTexCoordsTo(1, 0.5, 0);
  EXPECT_EQ(drawnTexCoords(*image, 1).x, 0.75);
  image->setTexCoords(1, Point(0, 0));
  EXPECT_EQ(drawnTexCoords(*image, 1).x, 0.5);
  image->setVertexColor(2, 0xFF0000);
  utils::VertexData out(4, true);
  image->copyVertexDataTo(out);
  EXPECT_EQ(out.getColor(2), 0xFF0000u);
}

// What an image writes into a render-state batch (32-bit floats from its own copy of the
// texture-adjusted vertices) against the 64-bit vertices it hands to other batches, converted.
testing::AssertionResult drawsAsItCopies(Image& image, const host::geom::Matrix& matrix) {
  // Four vertices of eight numbers each: position, colour with alpha, and texture coordinates.
  float written[32];
  image.writeTransformedVertices(written, matrix);
  utils::VertexData copied(4, image.premultipliedAlpha());
  image.copyVertexDataTransformedTo(copied, 0, &matrix);
  for (int i = 0; i < 32; ++i) {
    const float expected = static_cast<float>(copied.rawData()[size_t(i)]);
    // A comparison of bytes is stricter than ==, as it tells 0 from -0. Both paths must do the
    // same arithmetic before rounding to float.
    if (std::memcmp(&written[i], &expected, sizeof(float)) != 0)
      return testing::AssertionFailure()
             << "number " << i << ": " << written[i] << " vs " << expected;
  }
  return testing::AssertionSuccess();
}

TEST_F(ImageTest, WhatItDrawsFollowsEveryChange) {
  auto atlas = host::make<FakeTexture>(100, 100);
  auto straight = host::make<FakeTexture>(30, 20, 1, false);
  Rectangle left(0, 0, 50, 100), right(50, 0, 50, 100), trimmed(10, 10, 16, 14),
      frame(-2, -3, 20, 20);
  auto image = host::make<Image>(host::make<SubTexture>(atlas, &left));
  host::geom::Matrix matrix(0.8, 0.6, -0.6, 0.8, 10.3, -7.1);

  // The order matters: each change acts on the image as the earlier ones left it, and the first
  // entry changes nothing so that the initial state is compared too.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"new", [] {}},
      {"texture", [&] { image->setTexture(host::make<SubTexture>(atlas, &right)); }},
      {"framed texture",
       [&] { image->setTexture(host::make<SubTexture>(atlas, &trimmed, false, &frame)); }},
      {"readjusted size", [&] { image->readjustSize(); }},
      {"texture coordinates", [&] { image->setTexCoordsTo(1, 0.25, 0.5); }},
      {"texture coordinates from a point", [&] { image->setTexCoords(2, Point(0.5, 1)); }},
      {"vertex colour", [&] { image->setVertexColor(2, 0x336699); }},
      {"vertex alpha", [&] { image->setVertexAlpha(3, 0.3); }},
      {"colour", [&] { image->setColor(0xC08040); }},
      {"straight-alpha texture", [&] { image->setTexture(straight); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    EXPECT_TRUE(drawsAsItCopies(*image, matrix)) << what;
    // Drawn again unchanged, under another matrix: the cached copy is the same.
    EXPECT_TRUE(drawsAsItCopies(*image, host::geom::Matrix(2, 0, 0.5, -1, 3, 4))) << what;
  }
}

TEST_F(ImageTest, Smoothing) {
  auto image = host::make<Image>(host::make<FakeTexture>(1, 1));
  for (const char* mode : {"none", "trilinear", "bilinear"}) {
    image->setSmoothing(mode);
    EXPECT_EQ(image->smoothing(), mode);
  }
  // The property route must run the same check as the setter. The mode left by the loop's last
  // pass, "bilinear", survives the refusal.
  try {
    image->setProperty("smoothing", "nearest");
    ADD_FAILURE();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Invalid smoothing mode: nearest");
  }
  EXPECT_EQ(image->smoothing(), "bilinear");
}

}  // namespace
}  // namespace engine::display
