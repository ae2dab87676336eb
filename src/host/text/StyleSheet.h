// A style sheet a text field can hold. Fields here show their text in their default format,
// so a style sheet is carried from its owner to the field and read back, nothing more.
#pragma once

#include "host/core/ClassInfo.h"
#include "host/core/Object.h"

namespace host::text {

class StyleSheet : public Object {
 public:
  static const ClassInfo& staticClassInfo() {
    static const ClassInfo info("host.text::StyleSheet", &Object::staticClassInfo(),
                                ClassKind::Dynamic, nullptr, &makeInstance<StyleSheet>);
    return info;
  }
  const ClassInfo& classInfo() const override { return staticClassInfo(); }
};

}  // namespace host::text
