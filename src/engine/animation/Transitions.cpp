/*
 * Maps names to easing functions and computes the built-in curves. Lookup and registration both
 * fill the registry with the defaults if it is still null, so a caller's replacement is never
 * overwritten by a later fill. The "out" curves are their "in" partners turned about the midpoint,
 * and the two-part curves are joined from these by easeCombined.
 */
#include "engine/animation/Transitions.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "engine/errors/AbstractClassError.h"

namespace engine::animation {

namespace {

using Registry = std::map<std::string, host::Function, std::less<>>;

// Null until first used.
std::unique_ptr<Registry>& registry() {
  static std::unique_ptr<Registry> transitions;
  return transitions;
}

constexpr double kTwoPi = 6.283185307179586;
constexpr double kBackOvershoot = 1.70158;
constexpr double kElasticPeriod = 0.3;
constexpr double kElasticShift = 0.075;  // a quarter of the period
constexpr double kBounceScale = 7.5625;

}  // namespace

Transitions::Transitions() { throw errors::AbstractClassError(); }

host::Function Transitions::getTransition(std::string_view name) {
  if (!registry()) registerDefaults();
  const auto found = registry()->find(name);
  // An unknown name is not an error here; Tween::setTransition turns the empty function into an
  // ArgumentError.
  return found == registry()->end() ? host::Function() : found->second;
}

void Transitions::register_(std::string_view name, const host::Function& func) {
  if (!registry()) registerDefaults();
  registry()->insert_or_assign(std::string(name), func);
}

void Transitions::registerDefaults() {
  registry() = std::make_unique<Registry>();
  const struct {
    const char* name;
    Easing func;
  } defaults[] = {
      {LINEAR, linear},
      {EASE_IN, easeIn},
      {EASE_OUT, easeOut},
      {EASE_IN_OUT, easeInOut},
      {EASE_OUT_IN, easeOutIn},
      {EASE_IN_BACK, easeInBack},
      {EASE_OUT_BACK, easeOutBack},
      {EASE_IN_OUT_BACK, easeInOutBack},
      {EASE_OUT_IN_BACK, easeOutInBack},
      {EASE_IN_ELASTIC, easeInElastic},
      {EASE_OUT_ELASTIC, easeOutElastic},
      {EASE_IN_OUT_ELASTIC, easeInOutElastic},
      {EASE_OUT_IN_ELASTIC, easeOutInElastic},
      {EASE_IN_BOUNCE, easeInBounce},
      {EASE_OUT_BOUNCE, easeOutBounce},
      {EASE_IN_OUT_BOUNCE, easeInOutBounce},
      {EASE_OUT_IN_BOUNCE, easeOutInBounce},
  };
  for (const auto& entry : defaults)
    registry()->insert_or_assign(entry.name, host::Function(entry.func));
}

void Transitions::resetForTests() { registry().reset(); }

double Transitions::linear(double ratio) { return ratio; }

double Transitions::easeIn(double ratio) { return ratio * ratio * ratio; }

// Equals 1 - easeIn(1 - ratio): at 0.5, inv is -0.5 and the result 0.875, against 0.125 for
// easeIn.
double Transitions::easeOut(double ratio) {
  const double inv = ratio - 1.0;
  return inv * inv * inv + 1;
}

double Transitions::easeInOut(double ratio) { return easeCombined(easeIn, easeOut, ratio); }

double Transitions::easeOutIn(double ratio) { return easeCombined(easeOut, easeIn, ratio); }

// Negative until ratio reaches s / (s + 1), about 0.63, with its lowest value of about -0.1 near
// 0.42; easeOutBack mirrors this and rises to about 1.1.
double Transitions::easeInBack(double ratio) {
  const double s = kBackOvershoot;
  return std::pow(ratio, 2) * ((s + 1.0) * ratio - s);
}

double Transitions::easeOutBack(double ratio) {
  const double inv = ratio - 1.0;
  const double s = kBackOvershoot;
  return std::pow(inv, 2) * ((s + 1.0) * inv + s) + 1.0;
}

double Transitions::easeInOutBack(double ratio) {
  return easeCombined(easeInBack, easeOutBack, ratio);
}

double Transitions::easeOutInBack(double ratio) {
  return easeCombined(easeOutBack, easeInBack, ratio);
}

double Transitions::easeInElastic(double ratio) {
  // The ends are returned as they are because the formula misses one of them: at 0 it would give
  // about -0.0005.
  if (ratio == 0 || ratio == 1) return ratio;
  const double inv = ratio - 1.0;
  return -1.0 * std::pow(2.0, 10.0 * inv) *
         std::sin((inv - kElasticShift) * kTwoPi / kElasticPeriod);
}

double Transitions::easeOutElastic(double ratio) {
  // Here the formula misses at 1, where it would give about 1.0005.
  if (ratio == 0 || ratio == 1) return ratio;
  return std::pow(2.0, -10.0 * ratio) *
             std::sin((ratio - kElasticShift) * kTwoPi / kElasticPeriod) +
         1;
}

double Transitions::easeInOutElastic(double ratio) {
  return easeCombined(easeInElastic, easeOutElastic, ratio);
}

double Transitions::easeOutInElastic(double ratio) {
  return easeCombined(easeOutElastic, easeInElastic, ratio);
}

double Transitions::easeInBounce(double ratio) { return 1.0 - easeOutBounce(1.0 - ratio); }

// Four parabolas of the same steepness, split at 4/11, 8/11 and 10/11. Each added constant is the
// low point of its arc, and neighbouring arcs meet at 1, so a changed scale, split or offset
// breaks the joins. For 0.5 the second arc applies: 7.5625 * 0.04545² + 0.75 = 0.765625.
double Transitions::easeOutBounce(double ratio) {
  const double s = kBounceScale;
  if (ratio < 0.36363636363636365) return s * std::pow(ratio, 2);
  if (ratio < 0.7272727272727273) return s * std::pow(ratio - 0.5454545454545454, 2) + 0.75;
  if (ratio < 0.9090909090909091) return s * std::pow(ratio - 0.8181818181818182, 2) + 0.9375;
  return s * std::pow(ratio - 0.9545454545454546, 2) + 0.984375;
}

double Transitions::easeInOutBounce(double ratio) {
  return easeCombined(easeInBounce, easeOutBounce, ratio);
}

double Transitions::easeOutInBounce(double ratio) {
  return easeCombined(easeOutBounce, easeInBounce, ratio);
}

// Runs each function over its full 0..1 range in half the time and at half the height. easeInOut
// at 0.25 gives 0.5 * easeIn(0.5) = 0.0625, and at 0.75 gives 0.5 * easeOut(0.5) + 0.5 = 0.9375.
// The halves meet at 0.5 only if startFunc gives 1 at 1 and endFunc gives 0 at 0.
double Transitions::easeCombined(Easing startFunc, Easing endFunc, double ratio) {
  if (ratio < 0.5) return 0.5 * startFunc(ratio * 2.0);
  return 0.5 * endFunc((ratio - 0.5) * 2.0) + 0.5;
}

}  // namespace engine::animation
