/*
 * Free functions without state of their own that popups call for touches, sound, clean-up and
 * titles. numberGlyphs() and glyphTitle() work as a pair: the first gives indices, the second uses
 * them to pick names from the caller's list. That list must therefore keep the order in which
 * numberGlyphs() counts.
 */
#include "com/quillmoth/ui/game/PopupParts.h"

#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/Sprite.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/display/SymImage.h"

namespace com::quillmoth::ui::game {

using tovan::engine::sym::display::SymImage;

void clickSound() { components::sound::SoundManager::get()->playSound("button", 1, 1, 0); }

SymImage* endedImage(engine::display::DisplayObject& view, engine::events::TouchEvent* e) {
  host::Ref<engine::events::Touch> touch = e->getTouch(&view, engine::events::TouchPhase::ENDED);
  return touch ? dynamic_cast<SymImage*>(touch->target()) : nullptr;
}

void offJuggler(std::vector<host::Ref<engine::animation::IAnimatable>>& clips) {
  if (auto* juggler = engine::core::Engine::currentJuggler())
    for (const auto& clip : clips) juggler->remove(clip);
  // Emptied even without a juggler, so the references are let go in either case.
  clips.clear();
}

std::vector<int32_t> numberGlyphs(int32_t n) {
  constexpr int32_t kTen = 9, kHundred = 10, kZero = 11;
  std::vector<int32_t> out;
  if (n < 1 || n > 999) return out;
  const int32_t a = n / 100, b = n / 10 % 10, c = n % 10;
  if (n < 10) return {n - 1};
  if (n < 100) {
    // Below 100 a leading one is not said: 15 gives 9 4, while 25 gives 1 9 4.
    if (b != 1) out.push_back(b - 1);
    out.push_back(kTen);
    if (c != 0) out.push_back(c - 1);
    return out;
  }
  out = {a - 1, kHundred};
  if (b != 0) {
    // After a hundred the one before ten is said: 115 gives 0 10 0 9 4.
    out.insert(out.end(), {b - 1, kTen});
    if (c != 0) out.push_back(c - 1);
  } else if (c != 0) {
    // An empty tens place is bridged by zero: 205 gives 1 10 11 4, but 200 just 1 10.
    out.insert(out.end(), {kZero, c - 1});
  }
  return out;
}

host::Ref<engine::display::Sprite> glyphTitle(tovan::engine::sym::Sym& sym,
                                              const std::vector<int32_t>& glyphs,
                                              const std::vector<const char*>& names,
                                              const char* first, const char* last) {
  auto title = host::make<engine::display::Sprite>();
  const auto image = [&sym](const char* name) -> host::Ref<SymImage> {
    if (sym.hasImage(name)) {
      host::Ref<SymImage> glyph = sym.createImage(name);
      glyph->setName(name);  // the title reads back as the glyphs' names
      return glyph;
    }
    utils::Logger::error({host::Value("title glyph missing"), host::Value(name)});
    return nullptr;
  };
  double x = 0;
  if (host::Ref<SymImage> di = image(first)) {
    title->addChild(di);
    x = di->x() + di->width();
  }
  // Without a first image the glyphs start at 5.
  x += 5;
  for (int32_t index : glyphs) {
    // An index past the list is dropped without a log, so a list of ten names cannot draw 10 or
    // 11.
    if (index < 0 || index >= static_cast<int32_t>(names.size())) continue;
    host::Ref<SymImage> glyph = image(names[index]);
    if (!glyph) continue;
    glyph->setX(x);
    glyph->setY(6);
    title->addChild(glyph);
    x += glyph->width();
  }
  if (host::Ref<SymImage> end = image(last)) {
    end->setX(x + 5);
    title->addChild(end);
  }
  return title;
}

}  // namespace com::quillmoth::ui::game
