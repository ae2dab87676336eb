// Small helpers the chapter screens share: looping frame clips of the shared loose textures
// kept on the engine's juggler by their owner, and the walk from a touched image up to the clip
// it belongs to.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/display/MovieClip.h"

namespace engine::display {
class DisplayObject;
}
namespace tovan::engine::sym::display {
class SymMovieClip;
}

namespace com::quillmoth::ui::chapter::clips {

// An untouchable clip of the shared loose textures whose names begin with `prefix`, at
// (x, y); null (with a log line) when there are none.
host::Ref<engine::display::MovieClip> loopingClip(std::string_view prefix, double fps, double x,
                                                  double y);
// Puts the clip on the engine's juggler and remembers it in `owned`.
void play(const host::Ref<engine::display::MovieClip>& clip,
          std::vector<host::Ref<engine::display::MovieClip>>& owned);
// A tween of the target's properties to the given values over `seconds` (linear or the default
// ease) that calls `onComplete` at its end.
void tweenTo(const host::Value& target, double seconds,
             std::initializer_list<std::pair<const char*, double>> to, bool linear,
             const host::Function& onComplete);
// Takes every remembered clip off the juggler and forgets them.
void stopAll(std::vector<host::Ref<engine::display::MovieClip>>& owned);
// The nearest symbol clip above `object` (below `top`) whose name is `prefix` followed by one
// or more digits; null when there is none.
tovan::engine::sym::display::SymMovieClip* nearestClip(engine::display::DisplayObject* object,
                                                       std::string_view prefix,
                                                       const engine::display::DisplayObject* top);
// The digits after `prefix` in `name` as a number; 0 when the rest is not all digits.
int numberAfter(std::string_view name, std::string_view prefix);

}  // namespace com::quillmoth::ui::chapter::clips
