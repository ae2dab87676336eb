/*
 * Builds an end matrix from the given effects and moves the filter's matrix towards it.
 * onInitTween() has the base class find or create the filter, reads its current matrix into
 * _matrix and passes both matrices to an EndArrayPlugin. On each setChangeFactor() that helper
 * changes _matrix in place, the result is assigned to the filter, and the base class puts the
 * filter back on the target. The effect methods share applyMatrix(), which chains them in call
 * order.
 */
#include "com/tweenkit/plugins/ColorMatrixFilterPlugin.h"

#include <cmath>
#include <initializer_list>

#include "com/tweenkit/BasicTween.h"
#include "host/core/ClassInfo.h"
#include "host/filters/ColorMatrixFilter.h"

namespace com::tweenkit::plugins {

using host::Array;
using host::Ref;
using host::Value;

namespace {

Ref<Array> listOf(std::initializer_list<double> numbers) {
  auto list = host::make<Array>();
  for (double n : numbers) list->push(Value(n));
  return list;
}

}  // namespace

// Four rows of five numbers: the weights of red, green, blue and alpha, then an offset. The ones
// sit at indexes 0, 6, 12 and 18.
Ref<Array> ColorMatrixFilterPlugin::idMatrix() {
  return listOf({1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
}

const host::ClassInfo& ColorMatrixFilterPlugin::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.plugins::ColorMatrixFilterPlugin",
                                    &FilterPlugin::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<ColorMatrixFilterPlugin>);
  return info;
}
const host::ClassInfo& ColorMatrixFilterPlugin::classInfo() const { return staticClassInfo(); }

ColorMatrixFilterPlugin::ColorMatrixFilterPlugin() {
  propName = "colorMatrixFilter";
  overwriteProps = {"colorMatrixFilter"};
}

bool ColorMatrixFilterPlugin::onInitTween(const Value& target, const Value& value, BasicTween&) {
  _target = target;
  _type = &host::filters::ColorMatrixFilter::staticClassInfo();
  // Only the options that place the filter are passed on, and the list of property names is empty,
  // so initFilter() sets up no tweens of its own.
  auto options = host::make<host::PlainObject>();
  options->set("remove", member(value, "remove"));
  options->set("index", member(value, "index"));
  options->set("addFilter", member(value, "addFilter"));
  initFilter(Value(options), host::make<host::filters::ColorMatrixFilter>(idMatrix()), {});
  _matrix = host::notNull(_filter.get())->getProperty("matrix").as<Array>();

  // A raw matrix takes precedence, and the separate effects are then not read.
  Ref<Array> end = member(value, "matrix").as<Array>();
  if (!end) {
    const bool relative = host::looseEquals(member(value, "relative"), Value(true));
    // Unless relative is set, the effects start from identity, so whatever the filter's present
    // matrix does fades out during the tween. The slice keeps the end list apart from _matrix,
    // which is written while tweening.
    end = relative ? _matrix->slice() : idMatrix();
    const auto number = [&value](std::string_view key) { return member(value, key).toNumber(); };
    // The order matters, since each effect works on the output of those before it. A number that
    // converts to NaN skips its step.
    end = setBrightness(end, number("brightness"));
    end = setContrast(end, number("contrast"));
    end = setHue(end, number("hue"));
    end = setSaturation(end, number("saturation"));
    end = setThreshold(end, number("threshold"));
    const Value color = member(value, "colorize");
    if (color.isNumber()) end = colorize(end, color.toNumber(), number("amount"));
  }
  _matrixTween = host::make<EndArrayPlugin>();
  _matrixTween->init(_matrix, end);
  return true;
}

void ColorMatrixFilterPlugin::setChangeFactor(double n) {
  // The steps depend on each other: the list is updated first, then the filter takes it, then the
  // base class writes the filter to the target.
  _matrixTween->setChangeFactor(n);
  _filter->setProperty("matrix", Value(_matrix));
  FilterPlugin::setChangeFactor(n);
}

Ref<Array> ColorMatrixFilterPlugin::applyMatrix(const Ref<Array>& m, const Ref<Array>& m2) {
  if (!m || !m2) return m2;
  const auto a = [&m](int i) { return m->at(static_cast<uint32_t>(i)).toNumber(); };
  const auto b = [&m2](int i) { return m2->at(static_cast<uint32_t>(i)).toNumber(); };
  auto t = host::make<Array>();
  for (int r = 0; r < 4; ++r) {
    for (int x = 0; x < 5; ++x) {
      // Row r of m is combined with column x of m2. Only the first 20 numbers of either list are
      // read, so the 25-number lists below work as well.
      double v = a(5 * r) * b(x) + a(5 * r + 1) * b(x + 5) + a(5 * r + 2) * b(x + 10) +
                 a(5 * r + 3) * b(x + 15);
      // The offset column also gets m's own offset, while m2's offsets have been scaled by m's
      // weights above. With a weight of 2, an m2 offset of 50 and an own offset of -14.08, the
      // result is 100 - 14 = 86.
      if (x == 4) v += host::toInt32(a(5 * r + 4));
      t->push(Value(v));
    }
  }
  return t;
}

Ref<Array> ColorMatrixFilterPlugin::setBrightness(const Ref<Array>& m, double n) {
  if (std::isnan(n)) return m;
  // 1 means no change, 1.5 adds 50 to red, green and blue, and 0 subtracts 100.
  const double o = n * 100 - 100;
  return applyMatrix(
      listOf({1, 0, 0, 0, o, 0, 1, 0, 0, o, 0, 0, 1, 0, o, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}), m);
}

Ref<Array> ColorMatrixFilterPlugin::setContrast(const Ref<Array>& m, double n) {
  if (std::isnan(n)) return m;
  const double k = n + 0.01;
  // The offset keeps the middle value 128 in place while others move away from or towards it. With
  // k = 2 it is -128, so 128 stays 128 and 160 becomes 192.
  const double o = 128 * (1 - k);
  return applyMatrix(listOf({k, 0, 0, 0, o, 0, k, 0, 0, o, 0, 0, k, 0, o, 0, 0, 0, 1, 0}), m);
}

Ref<Array> ColorMatrixFilterPlugin::setHue(const Ref<Array>& m, double n) {
  if (std::isnan(n)) return m;
  // The angle comes in degrees. At 0 the matrix below is the identity, and at other angles each
  // colour row still sums to 1, so greys keep their value.
  const double angle = n * 0.017453292519943295;
  const double co = std::cos(angle), si = std::sin(angle);
  const double R = _lumR, G = _lumG, B = _lumB;
  return applyMatrix(listOf({R + co * (1 - R) - si * R,
                             G - co * G - si * G,
                             B - co * B + si * (1 - B),
                             0,
                             0,
                             R - co * R + 0.143 * si,
                             G + co * (1 - G) + 0.14 * si,
                             B - co * B - 0.283 * si,
                             0,
                             0,
                             R - co * R - si * (1 - R),
                             G - co * G + si * G,
                             B + co * (1 - B) + si * B,
                             0,
                             0,
                             0,
                             0,
                             0,
                             1,
                             0,
                             0,
                             0,
                             0,
                             0,
                             1}),
                     m);
}

Ref<Array> ColorMatrixFilterPlugin::setSaturation(const Ref<Array>& m, double n) {
  if (std::isnan(n)) return m;
  // 1 gives the identity, and 0 gives three equal rows of luminance weights, which is greyscale.
  // Values above 1 push colours further from grey.
  const double i = 1 - n;
  const double r = i * _lumR, g = i * _lumG, b = i * _lumB;
  return applyMatrix(
      listOf({r + n, g, b, 0, 0, r, g + n, b, 0, 0, r, g, b + n, 0, 0, 0, 0, 0, 1, 0}), m);
}

Ref<Array> ColorMatrixFilterPlugin::setThreshold(const Ref<Array>& m, double n) {
  if (std::isnan(n)) return m;
  // Each colour channel becomes 256 * (luminance - n), so n is on the 0 to 255 scale. With n =
  // 128, a luminance of 129 gives 256 and 127 gives -256, which clip to white and black.
  const double r = 256 * _lumR, g = 256 * _lumG, b = 256 * _lumB, o = -256 * n;
  return applyMatrix(listOf({r, g, b, 0, o, r, g, b, 0, o, r, g, b, 0, o, 0, 0, 0, 1, 0}), m);
}

Ref<Array> ColorMatrixFilterPlugin::colorize(const Ref<Array>& m, double color, double amount) {
  if (std::isnan(color)) return m;
  if (std::isnan(amount)) amount = 1;
  // As a 32-bit integer the colour can be shifted and masked, and bits above the lower 24 are
  // ignored. 0xFF8000 gives 1, about 0.502 and 0.
  const int32_t col = host::toInt32(color);
  const double cr = ((col >> 16) & 0xFF) / 255.0;
  const double cg = ((col >> 8) & 0xFF) / 255.0;
  const double cb = (col & 0xFF) / 255.0;
  // Blends the original colour, weighted 1 - amount, with its luminance tinted by the given
  // colour. An amount of 0 gives the identity.
  const double i = 1 - amount;
  const double R = _lumR, G = _lumG, B = _lumB;
  return applyMatrix(listOf({i + amount * cr * R,
                             amount * cr * G,
                             amount * cr * B,
                             0,
                             0,
                             amount * cg * R,
                             i + amount * cg * G,
                             amount * cg * B,
                             0,
                             0,
                             amount * cb * R,
                             amount * cb * G,
                             i + amount * cb * B,
                             0,
                             0,
                             0,
                             0,
                             0,
                             1,
                             0}),
                     m);
}

}  // namespace com::tweenkit::plugins
