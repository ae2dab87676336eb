/*
 * Implements the Math functions, mostly by forwarding to the C library and handling separately the
 * inputs where ECMAScript gives another result. Random numbers come from one generator shared by
 * the whole process. It is created at first use with a seed from the clock, so runs differ until
 * seed() or resetForTests() restarts the sequence.
 */
#include "host/core/Math.h"

#include <chrono>
#include <cmath>

namespace host {

namespace {

// xoshiro256** seeded through splitmix64: small, fast and good enough for
// games; the sequence depends only on the seed.
struct RandomSource {
  uint64_t s[4];

  explicit RandomSource(uint64_t seed) { reseed(seed); }

  // Each word mixes a different value of `seed` by invertible steps, so the four words differ and
  // at most one is zero. The state must not be all zero, as next() would then return 0 forever.
  void reseed(uint64_t seed) {
    for (uint64_t& word : s) {
      seed += 0x9E3779B97F4A7C15ull;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      word = z ^ (z >> 31);
    }
  }

  // k must be 1 to 63; with 0 the right shift would be by 64 bits, which is undefined.
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  uint64_t next() {
    // Both the result and t are taken from the old state, so they must come before the updates
    // below.
    const uint64_t result = rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
  }
};

constexpr uint64_t kTestSeed = 1;

RandomSource& source() {
  static RandomSource r(
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return r;
}

}  // namespace

double Math::abs(double x) { return std::fabs(x); }
double Math::acos(double x) { return std::acos(x); }
double Math::asin(double x) { return std::asin(x); }
double Math::atan(double x) { return std::atan(x); }
double Math::atan2(double y, double x) { return std::atan2(y, x); }
double Math::ceil(double x) { return std::ceil(x); }
double Math::cos(double x) { return std::cos(x); }
double Math::exp(double x) { return std::exp(x); }
double Math::floor(double x) { return std::floor(x); }
double Math::log(double x) { return std::log(x); }
double Math::sin(double x) { return std::sin(x); }
double Math::sqrt(double x) { return std::sqrt(x); }
double Math::tan(double x) { return std::tan(x); }

double Math::max(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return NAN;
  // +0 and -0 compare equal, so the sign bit decides: max(-0, +0) takes b, which is +0.
  if (a == b) return std::signbit(a) ? b : a;
  return a > b ? a : b;
}

double Math::min(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return NAN;
  if (a == b) return std::signbit(a) ? a : b;
  return a < b ? a : b;
}

double Math::pow(double x, double y) {
  if (std::isnan(y)) return NAN;
  // std::pow would return 1 here, and also for pow(1, NaN), so both checks come first.
  if (std::isinf(y) && std::fabs(x) == 1) return NAN;
  return std::pow(x, y);
}

double Math::round(double x) {
  // Returning zero unchanged keeps the sign of -0, and infinities must not reach the subtraction
  // below, where they would give NaN.
  if (!std::isfinite(x) || x == 0) return x;
  const double r = std::floor(x);
  // Comparing the fraction avoids x + 0.5 rounding up in floating point
  // (0.49999999999999994 must give 0).
  const double result = x - r >= 0.5 ? r + 1 : r;
  // -0.5 <= x < 0 gives -0.
  return result == 0 && x < 0 ? -0.0 : result;
}

double Math::random() {
  // The top 53 bits give every double in [0, 1) with a step of 2^-53.
  return static_cast<double>(source().next() >> 11) * 0x1.0p-53;
}

void Math::seed(uint64_t value) { source().reseed(value); }

void Math::resetForTests() { source().reseed(kTestSeed); }

}  // namespace host
