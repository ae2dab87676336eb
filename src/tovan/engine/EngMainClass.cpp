/*
 * Builds the class record on the first call and gives it a factory, so an instance can be made
 * from the record alone, as EngRootClass::start does.
 */
#include "tovan/engine/EngMainClass.h"

#include "host/core/ClassInfo.h"

namespace tovan::engine {

const host::ClassInfo& EngMainClass::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine::EngMainClass", &Sprite::staticClassInfo(),
                                    host::ClassKind::Sealed, nullptr,
                                    &host::makeInstance<EngMainClass>);
  return info;
}

const host::ClassInfo& EngMainClass::classInfo() const { return staticClassInfo(); }

}  // namespace tovan::engine
