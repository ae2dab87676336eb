/*
 * Holds a multiplier and an offset for each of four channels and exposes them as properties.
 * Setting a colour is a shortcut that overwrites six of the eight values at once; the two alpha
 * values stay out of it. Applying the transform to pixels is not done here.
 */
#include "host/geom/ColorTransform.h"

#include "host/core/ClassInfo.h"
#include "host/core/Value.h"

namespace host::geom {

const ClassInfo& ColorTransform::staticClassInfo() {
  static const ClassInfo info(
      "host.geom::ColorTransform", &Object::staticClassInfo(), ClassKind::Sealed,
      [](PropertyTable& t) {
        t.add("redMultiplier", &ColorTransform::redMultiplier, &ColorTransform::setRedMultiplier);
        t.add("greenMultiplier", &ColorTransform::greenMultiplier,
              &ColorTransform::setGreenMultiplier);
        t.add("blueMultiplier", &ColorTransform::blueMultiplier,
              &ColorTransform::setBlueMultiplier);
        t.add("alphaMultiplier", &ColorTransform::alphaMultiplier,
              &ColorTransform::setAlphaMultiplier);
        t.add("redOffset", &ColorTransform::redOffset, &ColorTransform::setRedOffset);
        t.add("greenOffset", &ColorTransform::greenOffset, &ColorTransform::setGreenOffset);
        t.add("blueOffset", &ColorTransform::blueOffset, &ColorTransform::setBlueOffset);
        t.add("alphaOffset", &ColorTransform::alphaOffset, &ColorTransform::setAlphaOffset);
        // A write-only property in effect: reading it gives a default Value, since the colour is
        // not stored as such. A write is converted to an unsigned integer and handed to setColor.
        // The cast relies on the setter being called with a ColorTransform.
        t.add(Property{"color", PropertyType::Uint, [](const Object&) { return Value(); },
                       [](Object& o, const Value& v) {
                         static_cast<ColorTransform&>(o).setColor(v.toUint32());
                       }});
      },
      &makeInstance<ColorTransform>);
  return info;
}
const ClassInfo& ColorTransform::classInfo() const { return staticClassInfo(); }

// Takes the four multipliers first, then the four offsets, each as red, green, blue, alpha; clone
// depends on this order. No value is clamped.
ColorTransform::ColorTransform(double redMultiplier, double greenMultiplier, double blueMultiplier,
                               double alphaMultiplier, double redOffset, double greenOffset,
                               double blueOffset, double alphaOffset)
    : mRedMultiplier(redMultiplier),
      mGreenMultiplier(greenMultiplier),
      mBlueMultiplier(blueMultiplier),
      mAlphaMultiplier(alphaMultiplier),
      mRedOffset(redOffset),
      mGreenOffset(greenOffset),
      mBlueOffset(blueOffset),
      mAlphaOffset(alphaOffset) {}

void ColorTransform::setColor(uint32_t rgb) {
  // With the colour multipliers at 0 the offsets alone carry the colour. 0x3366CC gives offsets
  // 51, 102 and 204; bits above the 24th are ignored, so 0xFF3366CC gives the same. The previous
  // red, green and blue values are lost.
  mRedMultiplier = mGreenMultiplier = mBlueMultiplier = 0;
  mRedOffset = (rgb >> 16) & 0xFF;
  mGreenOffset = (rgb >> 8) & 0xFF;
  mBlueOffset = rgb & 0xFF;
}

Ref<ColorTransform> ColorTransform::clone() const {
  // Copies all eight numbers, so a transform changed by setColor is reproduced without knowing the
  // colour it came from.
  return make<ColorTransform>(mRedMultiplier, mGreenMultiplier, mBlueMultiplier, mAlphaMultiplier,
                              mRedOffset, mGreenOffset, mBlueOffset, mAlphaOffset);
}

}  // namespace host::geom
