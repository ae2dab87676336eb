/*
 * Moves one display object around its starting place with an interval timer. All progress sits in
 * one shared state: shake fills it and starts the timer, step advances it on each tick and clears
 * it after the last, and stop ends it early.
 */
#include "com/quillmoth/components/utils/ShakeUtils.h"

#include "host/core/Function.h"
#include "host/utils/TimerFunctions.h"

namespace com::quillmoth::components::utils {

namespace {

struct ShakeState {
  bool isShake = false;
  // The object is held for the length of the shake, so the interval never
  // places an object that is gone.
  host::Ref<engine::display::DisplayObject> target;
  double originX = 0, originY = 0;
  double offsetPair[2] = {0, 0};
  uint32_t n = 0;
  uint32_t times = 0;
  uint32_t offset = 0;
  uint32_t intervalId = 0;
};

ShakeState& state() {
  static ShakeState s;
  return s;
}

void step() {
  ShakeState& s = state();
  if (!s.target) return;
  uint32_t phase = s.n % 4;
  // Even ticks set x and odd ticks set y. With offset 10 the places run (0,0), (0,0), (10,0),
  // (10,10), (0,10), (0,0).
  s.offsetPair[s.n % 2] = (phase == 2 || phase == 3) ? s.offset : 0;
  ++s.n;
  // Keeps the object alive for the final move below, after the state has let go of it.
  auto target = s.target;
  if (s.n > 4 * s.times + 1) {
    host::utils::clearInterval(s.intervalId);
    s.intervalId = 0;
    s.n = 0;
    s.isShake = false;
    s.target = nullptr;
  }
  target->setX(s.originX + s.offsetPair[0]);
  target->setY(s.originY + s.offsetPair[1]);
}

}  // namespace

bool ShakeUtils::isShake() { return state().isShake; }

void ShakeUtils::shake(engine::display::DisplayObject* dis, uint32_t times, uint32_t offset,
                       uint32_t speed) {
  ShakeState& s = state();
  // A second start would take the displaced position as the origin.
  if (s.isShake || !dis) return;
  s.isShake = true;
  s.target = host::Ref<engine::display::DisplayObject>(dis);
  s.originX = dis->x();
  s.originY = dis->y();
  s.offsetPair[0] = s.offsetPair[1] = 0;
  s.n = 0;
  s.times = times;
  s.offset = offset;
  s.intervalId = host::utils::setInterval(host::Function([] { step(); }), speed);
}

void ShakeUtils::stop() {
  ShakeState& s = state();
  if (!s.isShake) return;
  // Copied out first, because the reset wipes the state.
  host::Ref<engine::display::DisplayObject> target = s.target;
  const double x = s.originX, y = s.originY;
  resetForTests();
  if (target) {
    target->setX(x);
    target->setY(y);
  }
}

void ShakeUtils::resetForTests() {
  ShakeState& s = state();
  if (s.intervalId) host::utils::clearInterval(s.intervalId);
  s = ShakeState();
}

}  // namespace com::quillmoth::components::utils
