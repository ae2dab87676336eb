// The whole "library.json" of an animation library: frame rate, movies and
// texture groups. Read with fromJSON from the parsed document.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "reel/mold/MovieMold.h"
#include "reel/mold/TextureGroupMold.h"

namespace reel::mold {

class LibraryMold : public host::Object {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  double frameRate = std::numeric_limits<double>::quiet_NaN();
  // Written by the exporter; never verified.
  std::optional<std::string> md5;
  // "ctf" for compressed atlases; anything else means images.
  std::optional<std::string> textureFormat;
  std::vector<host::Ref<MovieMold>> movies;
  std::vector<host::Ref<TextureGroupMold>> textureGroups;
  bool isNamespaced = false;

  // "textureFormat" is not written.
  host::Ref<host::PlainObject> toJSON(const host::Value& key = {}) const;
  // Sorts the groups by ascending factor (kept so), then the group with the
  // largest factor not above `scaleFactor`, else the smallest; null without
  // groups.
  host::Ref<TextureGroupMold> bestTextureGroupForScaleFactor(int32_t scaleFactor);

  static host::Ref<LibraryMold> fromJSON(const host::Value& o);
  static int32_t compareInts(int32_t a, int32_t b) { return a > b ? 1 : a == b ? 0 : -1; }
};

}  // namespace reel::mold
