/*
 * Describes the test targets to the host's class system, so that tweens can find their properties
 * by name and reach them through getters and setters.
 */
#include "TestTarget.h"

namespace engine::animation::testing {

const host::ClassInfo& TestTarget::staticClassInfo() {
  static const host::ClassInfo info("tests::TestTarget", &host::Object::staticClassInfo(),
                                    host::ClassKind::Sealed, [](host::PropertyTable& t) {
                                      // Pointers to virtual members dispatch on the object's real
                                      // class, so a ClampedTarget's own setX runs.
                                      t.add("x", &TestTarget::x, &TestTarget::setX);
                                      t.add("y", &TestTarget::y, &TestTarget::setY);
                                      t.add("alpha", &TestTarget::alpha, &TestTarget::setAlpha);
                                      t.add("count", &TestTarget::count, &TestTarget::setCount);
                                      // Has a getter only, which makes it read-only.
                                      t.add("label", &TestTarget::label);
                                    });
  return info;
}

const host::ClassInfo& ClampedTarget::staticClassInfo() {
  static const host::ClassInfo info("tests::ClampedTarget", &TestTarget::staticClassInfo());
  return info;
}

}  // namespace engine::animation::testing
