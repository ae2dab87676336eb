// Names for regions of one atlas texture, read from atlas XML (a `TextureAtlas` root with one
// `SubTexture` element per packed image) or added region by region. Hands out sub-textures
// that do not own the atlas texture. Names are listed sorted without regard to letter case,
// so that animation frames with a common prefix come out in sequence.
//
// Ownership: the atlas owns its texture; `dispose` releases it, and with it every sub-texture
// handed out.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/textures/SubTexture.h"
#include "host/core/Object.h"
#include "host/core/XML.h"
#include "host/geom/Rectangle.h"

namespace engine::textures {

class TextureAtlas : public host::Object {
 public:
  explicit TextureAtlas(const host::Ref<Texture>& texture,
                        const host::Ref<host::XML>& atlasXml = nullptr);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Disposes the atlas texture.
  virtual void dispose();
  // One region per `SubTexture` child, sizes divided by the texture's scale. An element that
  // lacks a size attribute gives a region of not-a-number values and a trace warning.
  virtual void parseAtlasXml(const host::XML& atlasXml);

  // Null when there is no such name.
  host::Ref<Texture> getTexture(std::string_view name) const;
  // The textures of the names starting with `prefix`, in name order, appended to `result`.
  std::vector<host::Ref<Texture>> getTextures(std::string_view prefix = "",
                                              std::vector<host::Ref<Texture>>* result = nullptr);
  // The names starting with `prefix` (case-sensitive), sorted without regard to letter case,
  // appended to `result`.
  std::vector<std::string> getNames(std::string_view prefix = "",
                                    std::vector<std::string>* result = nullptr);
  // The sub-texture's own rectangles, or null.
  const host::geom::Rectangle* getRegion(std::string_view name) const;
  const host::geom::Rectangle* getFrame(std::string_view name) const;
  bool getRotation(std::string_view name) const;
  // Replaces any region of that name.
  void addRegion(std::string_view name, const host::geom::Rectangle& region,
                 const host::geom::Rectangle* frame = nullptr, bool rotated = false);
  // Disposes the region's sub-texture and forgets the name.
  void removeRegion(std::string_view name);
  const host::Ref<Texture>& texture() const { return mAtlasTexture; }

 private:
  const SubTexture* find(std::string_view name) const;

  host::Ref<Texture> mAtlasTexture;
  std::map<std::string, host::Ref<SubTexture>, std::less<>> mSubTextures;
  std::vector<std::string> mSubTextureNames;
  bool mNamesValid = false;
};

}  // namespace engine::textures
