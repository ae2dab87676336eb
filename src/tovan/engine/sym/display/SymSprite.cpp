/*
 * Adds typed child lookup and a tint for the whole subtree to a plain sprite. The getters share
 * childOfType, which looks up by name and then casts. setColor stores the value and hands the
 * sprite itself to setDisplayColor, which descends through nested containers and colours the
 * images it meets.
 */
#include "tovan/engine/sym/display/SymSprite.h"

#include "engine/display/Image.h"
#include "engine/text/TextField.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/sym/components/ISymComponent.h"
#include "tovan/engine/sym/display/SymButton.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymScale9Image.h"
#include "tovan/engine/sym/display/SymShapeImage.h"

namespace tovan::engine::sym::display {

const host::ClassInfo& SymSprite::staticClassInfo() {
  // The property is bound to virtual methods, so setting "color" through the class info reaches an
  // override such as the movie clip's.
  static const host::ClassInfo info(
      "tovan.engine.sym.display::SymSprite", &Sprite::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) { t.add("color", &SymSprite::color, &SymSprite::setColor); },
      &host::makeInstance<SymSprite>);
  return info;
}
const host::ClassInfo& SymSprite::classInfo() const { return staticClassInfo(); }

// The name decides before the type: if the first child of that name has another type the result is
// null, even when a later namesake would fit. A missing child also gives null through the cast.
template <class T>
host::Ref<T> SymSprite::childOfType(std::string_view name) const {
  host::Ref<::engine::display::DisplayObject> child = getChildByName(name);
  return host::Ref<T>(dynamic_cast<T*>(child.get()));
}

host::Ref<::engine::text::TextField> SymSprite::getTextField(std::string_view name) const {
  return childOfType<::engine::text::TextField>(name);
}
host::Ref<SymButton> SymSprite::getButton(std::string_view name) const {
  return childOfType<SymButton>(name);
}
host::Ref<SymMovieClip> SymSprite::getMovie(std::string_view name) const {
  return childOfType<SymMovieClip>(name);
}
// Classes derived from SymSprite match as well, so a movie clip or particle system is found here
// too.
host::Ref<SymSprite> SymSprite::getSprite(std::string_view name) const {
  return childOfType<SymSprite>(name);
}
host::Ref<SymImage> SymSprite::getImage(std::string_view name) const {
  return childOfType<SymImage>(name);
}
host::Ref<SymScale9Image> SymSprite::getScale9Image(std::string_view name) const {
  return childOfType<SymScale9Image>(name);
}
host::Ref<SymShapeImage> SymSprite::getShapeImage(std::string_view name) const {
  return childOfType<SymShapeImage>(name);
}

void SymSprite::addComponent(const host::Ref<components::ISymComponent>&) {}

host::Ref<components::ISymComponent> SymSprite::getComponent(std::string_view) const {
  return nullptr;
}

void SymSprite::setColor(uint32_t value) {
  _color = value;
  setDisplayColor(this, value);
}

void SymSprite::setDisplayColor(::engine::display::DisplayObject* display, uint32_t color) {
  if (auto* image = dynamic_cast<::engine::display::Image*>(display)) {
    image->setColor(color);
    return;
  }
  auto* container = dynamic_cast<::engine::display::DisplayObjectContainer*>(display);
  if (!container) return;
  // The count is read once, so the child list must not change during the walk.
  const int count = container->numChildren();
  for (int i = 0; i < count; ++i) {
    host::Ref<::engine::display::DisplayObject> child = container->getChildAt(i);
    if (dynamic_cast<::engine::display::DisplayObjectContainer*>(child.get())) {
      // Recurses through setDisplayColor and not setColor, so a SymSprite further down keeps its
      // own _color while its images take the new tint.
      setDisplayColor(child.get(), color);
    } else if (auto* image = dynamic_cast<::engine::display::Image*>(child.get())) {
      image->setColor(color);
    }
  }
}

}  // namespace tovan::engine::sym::display
