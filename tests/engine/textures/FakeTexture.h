// A texture of a given size in points, without GPU, for tests of the texture arithmetic.
#pragma once

#include "engine/textures/Texture.h"

namespace texturetest {

class FakeTexture : public engine::textures::Texture {
 public:
  FakeTexture(double width, double height, double scale = 1, bool premultiplied = true)
      : w(width), h(height), s(scale), pma(premultiplied) {}
  double width() const override { return w; }
  double height() const override { return h; }
  double nativeWidth() const override { return w * s; }
  double nativeHeight() const override { return h * s; }
  double scale() const override { return s; }
  bool premultipliedAlpha() const override { return pma; }
  void dispose() override { ++disposals; }

  double w, h, s;
  bool pma;
  int disposals = 0;
};

}  // namespace texturetest
