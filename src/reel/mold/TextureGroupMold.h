// The atlases drawn for one display scale factor.
#pragma once

#include <vector>

#include "reel/mold/AtlasMold.h"

namespace reel::mold {

// Pairs a scale factor with its atlases; LibraryMold compares the factors to choose a group, so
// changing one after loading can change which group is chosen.
class TextureGroupMold : public host::Object {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  int32_t scaleFactor = 0;
  std::vector<host::Ref<AtlasMold>> atlases;

  host::Ref<host::PlainObject> toJSON(const host::Value& key = {}) const;
  host::Ref<host::XML> toXML() const;

  static host::Ref<TextureGroupMold> fromJSON(const host::Value& o);
};

}  // namespace reel::mold
