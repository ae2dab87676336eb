/*
 * Describes the boxed matrix to the object system and prints it. Each named property is bound to a
 * getter and setter pair that works directly on the held `value`, so a write by name changes the
 * matrix in the box.
 */
#include "host/geom/MatrixBox.h"

#include "host/core/Value.h"

namespace host::geom {

const host::ClassInfo& MatrixBox::staticClassInfo() {
  // Built on the first call and shared by later ones. Fetching the parent's record through its own
  // function makes sure that one exists first, whatever the order of static initialisation.
  static const host::ClassInfo info("host.geom::Matrix", &host::Object::staticClassInfo(),
                                    host::ClassKind::Sealed, [](host::PropertyTable& t) {
                                      t.add("a", &MatrixBox::a, &MatrixBox::setA);
                                      t.add("b", &MatrixBox::b, &MatrixBox::setB);
                                      t.add("c", &MatrixBox::c, &MatrixBox::setC);
                                      t.add("d", &MatrixBox::d, &MatrixBox::setD);
                                      t.add("tx", &MatrixBox::tx, &MatrixBox::setTx);
                                      t.add("ty", &MatrixBox::ty, &MatrixBox::setTy);
                                    });
  return info;
}

const host::ClassInfo& MatrixBox::classInfo() const { return staticClassInfo(); }

std::string MatrixBox::toString() const {
  auto n = [](double v) { return host::numberToString(v); };
  return "(a=" + n(value.a) + ", b=" + n(value.b) + ", c=" + n(value.c) + ", d=" + n(value.d) +
         ", tx=" + n(value.tx) + ", ty=" + n(value.ty) + ")";
}

}  // namespace host::geom
