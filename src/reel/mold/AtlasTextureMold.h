// Where one symbol's image lies inside its atlas image, and its registration
// point, in atlas pixels.
#pragma once

#include <optional>
#include <string>

#include "host/core/PlainObject.h"
#include "host/core/XML.h"
#include "host/geom/Point.h"
#include "host/geom/Rectangle.h"

namespace reel::mold {

class AtlasTextureMold : public host::Object {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  std::optional<std::string> symbol;
  host::geom::Rectangle bounds;
  host::geom::Point origin;

  host::Ref<host::PlainObject> toJSON(const host::Value& key = {}) const;
  host::Ref<host::XML> toXML() const;

  static host::Ref<AtlasTextureMold> fromJSON(const host::Value& o);

  // internal:
  void appendXml(std::string& out) const;
};

}  // namespace reel::mold
