/*
 * Creates the game's main sprite from a class record at run time: start makes the instance, checks
 * its type, keeps it and then shows it as a child.
 */
#include "tovan/engine/EngRootClass.h"

#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"

namespace tovan::engine {

const host::ClassInfo& EngRootClass::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine::EngRootClass", &Sprite::staticClassInfo(),
                                    host::ClassKind::Sealed, nullptr,
                                    &host::makeInstance<EngRootClass>);
  return info;
}

const host::ClassInfo& EngRootClass::classInfo() const { return staticClassInfo(); }

void EngRootClass::start(const host::ClassInfo* clazz) {
  host::Ref<host::Object> instance = host::notNull(clazz)->newInstance();
  auto sprite = host::Ref<::engine::display::Sprite>(
      dynamic_cast<::engine::display::Sprite*>(instance.get()));
  // The check comes before any member changes, so a class of the wrong kind leaves _root and the
  // child list as they were.
  if (!sprite) {
    throw host::runtime_errors::typeConversion(
        clazz->qualifiedName(), ::engine::display::Sprite::staticClassInfo().qualifiedName());
  }
  _root = sprite;
  addChild(sprite);
}

}  // namespace tovan::engine
