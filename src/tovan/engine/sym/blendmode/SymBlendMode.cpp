/*
 * Checks a blend-mode name against a fixed list and sets it on a display object only when it
 * differs from the current one.
 */
#include "tovan/engine/sym/blendmode/SymBlendMode.h"

#include <array>

#include "engine/display/BlendMode.h"
#include "engine/display/DisplayObject.h"
#include "host/core/RuntimeErrors.h"

namespace tovan::engine::sym::blendmode {

namespace {
using ::engine::display::BlendMode;
constexpr std::array<std::string_view, 8> kModes = {
    BlendMode::AUTO,     BlendMode::NONE,   BlendMode::NORMAL, BlendMode::ADD,
    BlendMode::MULTIPLY, BlendMode::SCREEN, BlendMode::ERASE,  BlendMode::BELOW};
}  // namespace

// The match is exact and case-sensitive, so "Normal" is not a mode.
bool SymBlendMode::isMode(std::string_view name) {
  for (std::string_view mode : kModes) {
    if (mode == name) return true;
  }
  return false;
}

void SymBlendMode::setBlendMode(::engine::display::DisplayObject* display,
                                std::string_view blendMode) {
  // Tested before the null check, so an ignored name with a null display returns quietly.
  if (!isMode(blendMode)) return;
  host::notNull(display);
  // Frames re-apply the same mode every tick: leave an unchanged name alone.
  if (display->blendMode() != blendMode) display->setBlendMode(std::string(blendMode));
}

}  // namespace tovan::engine::sym::blendmode
