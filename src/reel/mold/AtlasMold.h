// One atlas image of a texture group: its entry name in the archive and the
// symbol images cut from it. The scale factor it was drawn for is part of its
// file name ("name@2x.png").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reel/mold/AtlasTextureMold.h"

namespace reel::mold {

class AtlasMold : public host::Object {
 public:
  // "@(\d+)x$": the suffix of a base name that names the scale factor.
  static constexpr const char* SCALE_FACTOR = "@(\\d+)x$";

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  std::optional<std::string> file;
  std::vector<host::Ref<AtlasTextureMold>> textures;

  host::Ref<host::PlainObject> toJSON(const host::Value& key = {}) const;
  host::Ref<host::XML> toXML() const;
  // extractScaleFactor(file).
  int32_t scaleFactor() const;

  // "" for 1, else "@<n>x".
  static std::string scaleFactorSuffix(int32_t scaleFactor);
  // The number of a base name ending in "@<digits>x" (path and dot suffix
  // removed); 1 for any other name.
  static int32_t extractScaleFactor(std::string_view filename);
  static host::Ref<AtlasMold> fromJSON(const host::Value& o);

  // internal:
  void appendXml(std::string& out) const;
};

}  // namespace reel::mold
