#include "host/geom/SinCos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace host::geom {
namespace {

// True when `value` is the correctly rounded `exact` or one of its two neighbours.
bool withinOneUlp(double value, long double exact) {
  const double rounded = static_cast<double>(exact);
  return value == rounded || value == std::nextafter(rounded, INFINITY) ||
         value == std::nextafter(rounded, -INFINITY);
}

void expectWithinOneUlp(const std::vector<double>& angles) {
  for (double angle : angles) {
    const SinCos result = sinCos(angle);
    EXPECT_TRUE(withinOneUlp(result.sin, std::sin(static_cast<long double>(angle))))
        << std::hexfloat << "sin " << angle << " gave " << result.sin;
    EXPECT_TRUE(withinOneUlp(result.cos, std::cos(static_cast<long double>(angle))))
        << std::hexfloat << "cos " << angle << " gave " << result.cos;
  }
}

TEST(SinCos, NearMultiplesOfHalfPi) {
  // The doubles around k pi/2 and at small distances from it, where the reduced angle is tiny
  // and its low bits decide the result.
  std::vector<double> angles;
  for (int k = -6; k <= 6; ++k) {
    const double centre = k * (std::numbers::pi / 2);
    for (double direction : {INFINITY, -INFINITY}) {
      double x = centre;
      for (int step = 0; step < 200; ++step, x = std::nextafter(x, direction)) angles.push_back(x);
    }
    for (double offset = 1e-2; offset > 1e-15; offset /= 3) {
      angles.push_back(centre + offset);
      angles.push_back(centre - offset);
    }
  }
  expectWithinOneUlp(angles);
}

TEST(SinCos, AcrossTheRangeAndBeyond) {
  std::vector<double> angles = {
      0.0,  -0.0, 1e-300, -1e-300, 1e-8, 0.5,       std::numbers::pi, -std::numbers::pi,
      9.99, 10.0, 10.01,  -25.0,   1e6,  123456.789};
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> draw(-12.0, 12.0);
  for (int i = 0; i < 200000; ++i) angles.push_back(draw(random));
  expectWithinOneUlp(angles);
}

TEST(SinCos, ExactValuesAndSpecialInputs) {
  EXPECT_EQ(sinCos(0.0).sin, 0.0);
  EXPECT_EQ(sinCos(0.0).cos, 1.0);
  EXPECT_TRUE(std::signbit(sinCos(-0.0).sin));
  EXPECT_TRUE(std::isnan(sinCos(NAN).sin));
  EXPECT_TRUE(std::isnan(sinCos(INFINITY).cos));
}

}  // namespace
}  // namespace host::geom
