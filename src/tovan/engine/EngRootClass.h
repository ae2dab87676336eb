// The engine's root object under start-up: it creates the game's main sprite and holds it.
#pragma once

#include "engine/display/Sprite.h"

namespace tovan::engine {

class EngRootClass : public ::engine::display::Sprite {
 public:
  EngRootClass() = default;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Creates one instance of `clazz` (no arguments), keeps it in `_root` and adds it as a child.
  // A class that does not make an engine sprite throws the type-conversion error; a null class
  // the null-reference error.
  virtual void start(const host::ClassInfo* clazz);

  // The game's main sprite; null until start.
  const host::Ref<::engine::display::Sprite>& root() const { return _root; }

 private:
  host::Ref<::engine::display::Sprite> _root;
};

}  // namespace tovan::engine
