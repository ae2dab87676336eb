// One keyframe of a layer: the frames it covers, the symbol it shows and how
// that symbol is placed, as read from "library.json".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/PlainObject.h"
#include "host/core/XML.h"

namespace reel::mold {

class KeyframeMold : public host::Object {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  int32_t index = 0;
  int32_t duration = 0;
  std::optional<std::string> ref;
  std::optional<std::string> label;
  double x = 0, y = 0;
  double scaleX = 1, scaleY = 1;
  double skewX = 0, skewY = 0;
  double pivotX = 0, pivotY = 0;
  double alpha = 1;
  bool visible = true;
  bool tweened = true;
  double ease = 0;

  // True when the keyframe names no symbol.
  bool isEmpty() const { return !ref.has_value(); }
  double rotation() const { return skewX; }
  // Adds delta to both skews.
  void rotate(double delta);
  // The key argument of the host's JSON writer is ignored.
  host::Ref<host::PlainObject> toJSON(const host::Value& key = {}) const;
  host::Ref<host::XML> toXML() const;

  static host::Ref<KeyframeMold> fromJSON(const host::Value& o);
  // Stores o's key `field` into the field of that name, converted; nothing
  // when the key is absent. Fields: ref, label, x, y, scaleX, scaleY, skewX,
  // skewY, pivotX, pivotY, alpha, visible, tweened, ease, index, duration.
  static void extractField(const host::Value& o, KeyframeMold& destObj, std::string_view field);
  // Stores elements 0 and 1 of o's key `source` into dest1 and dest2.
  static void extractFields(const host::Value& o, KeyframeMold& destObj, std::string_view source,
                            std::string_view dest1, std::string_view dest2);
  // n rounded to `places` decimals, exact halves toward +infinity.
  static double round(double n, int32_t places = 4);

  // internal:
  void appendXml(std::string& out) const;
  // Converts and stores a value into the named field; false for an unknown name.
  bool setField(std::string_view field, const host::Value& v);
};

}  // namespace reel::mold
