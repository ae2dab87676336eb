// Sine and cosine of one angle together, for rotations: within 1 ulp of the correctly rounded
// values and the same on every run (plain double arithmetic in a fixed order, no table and no
// state), and cheaper than the C library's two calls for the angles rotations use.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host::geom {

struct SinCos {
  double sin;
  double cos;
};

namespace sincos_detail {

// pi/2 as P1 + P2 + P3 (33, 33 and 50 significant bits), so that k * Pi is exact for |k| < 8
// and the reduced angle keeps its low bits however close the angle is to a multiple of pi/2.
constexpr double kP1 = 0x1.921fb544p+0;
constexpr double kP2 = 0x1.0b4611a6p-34;
constexpr double kP3 = 0x1.3198a2e03707p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// Past this the reduction above is not exact; such angles go to the C library.
constexpr double kFastLimit = 10.0;

// Taylor coefficients of sin (x^3 ... x^17) and cos (x^4 ... x^18); on |r| <= pi/4 the first
// term left out is below 1e-19 of the result.
constexpr double kS[] = {
    -1.0 / 6,        1.0 / 120,        -1.0 / 5040,          1.0 / 362880,
    -1.0 / 39916800, 1.0 / 6227020800, -1.0 / 1307674368000, 1.0 / 355687428096000};
constexpr double kC[] = {
    1.0 / 24,        -1.0 / 720,         1.0 / 40320,          -1.0 / 3628800,
    1.0 / 479001600, -1.0 / 87178291200, 1.0 / 20922789888000, -1.0 / 6402373705728000};

}  // namespace sincos_detail

inline SinCos sinCos(double angle) {
  using namespace sincos_detail;
  if (!(std::fabs(angle) <= kFastLimit)) return {std::sin(angle), std::cos(angle)};
  // Here sin x rounds to x and cos x to 1; this also keeps the sign of -0.
  if (std::fabs(angle) < 0x1p-27) return {angle, 1.0};
  // Rounded to the nearest integer by adding and taking away 1.5 * 2^52 (no library call).
  const double k = (angle * kTwoOverPi + 0x1.8p52) - 0x1.8p52;
  // angle - k pi/2 as r + rLow: the first step is exact, the second's rounding error is kept.
  const double t1 = angle - k * kP1;
  const double p2 = k * kP2;
  const double t2 = t1 - p2;
  const double b = t1 - t2;
  const double e2 = (t1 - (t2 + b)) + (b - p2);
  const double tail = e2 - k * kP3;
  const double r = t2 + tail;
  const double rLow = (t2 - r) + tail;

  const double z = r * r;
  const double z2 = z * z;
  const double z4 = z2 * z2;
  double ps, pc;
#if defined(__SSE2__)
  // Both polynomials in z side by side, sine's in the low lane and cosine's in the high one:
  // each lane does the scalar form's operations in its order, so the values are the same.
  const __m128d vz = _mm_set1_pd(z), vz2 = _mm_set1_pd(z2), vz4 = _mm_set1_pd(z4);
  auto pair = [vz](int i) {
    return _mm_add_pd(_mm_set_pd(kC[i], kS[i]), _mm_mul_pd(_mm_set_pd(kC[i + 1], kS[i + 1]), vz));
  };
  const __m128d p = _mm_add_pd(_mm_add_pd(pair(0), _mm_mul_pd(vz2, pair(2))),
                               _mm_mul_pd(vz4, _mm_add_pd(pair(4), _mm_mul_pd(vz2, pair(6)))));
  ps = _mm_cvtsd_f64(p);
  pc = _mm_cvtsd_f64(_mm_unpackhi_pd(p, p));
#else
  // Both polynomials in z, by pairs, so that their terms are computed side by side.
  ps = (kS[0] + kS[1] * z) + z2 * (kS[2] + kS[3] * z) +
       z4 * ((kS[4] + kS[5] * z) + z2 * (kS[6] + kS[7] * z));
  pc = (kC[0] + kC[1] * z) + z2 * (kC[2] + kC[3] * z) +
       z4 * ((kC[4] + kC[5] * z) + z2 * (kC[6] + kC[7] * z));
#endif
  // sin(r + rLow) = sin r + rLow cos r, cos(r + rLow) = cos r - rLow sin r, to the last bit.
  const double s = r + (r * z * ps + rLow * (1.0 - 0.5 * z));
  const double hz = 0.5 * z;
  const double w = 1.0 - hz;
  const double c = w + (((1.0 - w) - hz) + (z2 * pc - r * rLow));

  // The quadrant without branches (the angles of moving objects come in no order a branch could
  // learn): odd quadrants swap sine and cosine; the sine is negated in quadrants 2 and 3, the
  // cosine in 1 and 2. Flipping the sign bit is exactly the negation.
  const uint64_t q = static_cast<uint64_t>(static_cast<int64_t>(k));
  const uint64_t swap = 0 - (q & 1);
  const uint64_t sBits = std::bit_cast<uint64_t>(s), cBits = std::bit_cast<uint64_t>(c);
  const uint64_t sinBits = ((sBits & ~swap) | (cBits & swap)) ^ ((q & 2) << 62);
  const uint64_t cosBits = ((cBits & ~swap) | (sBits & swap)) ^ (((q + 1) & 2) << 62);
  return {std::bit_cast<double>(sinBits), std::bit_cast<double>(cosBits)};
}

}  // namespace host::geom
