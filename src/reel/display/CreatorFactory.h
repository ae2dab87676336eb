// Makes the symbol creators of a library as the loader reads it; another
// factory may be set on the loader to make other creators.
#pragma once

#include <string>

#include "reel/display/ImageCreator.h"
#include "reel/display/MovieCreator.h"
#include "reel/mold/AtlasMold.h"

namespace reel::display {

class CreatorFactory : public virtual host::Object {
 public:
  virtual host::Ref<SymbolCreator> createImageCreator(
      const host::Ref<mold::AtlasTextureMold>& mold,
      const host::Ref<engine::textures::Texture>& texture, const host::geom::Point& origin,
      const std::string& symbol) = 0;
  virtual host::Ref<SymbolCreator> createMovieCreator(const host::Ref<mold::MovieMold>& mold,
                                                      double frameRate) = 0;
  // Called once per atlas when its base texture has arrived.
  virtual void consumingAtlasMold(const host::Ref<mold::AtlasMold>& mold) = 0;
};

// The factory a loader uses unless another is set: plain movie and image
// creators.
class CreatorFactoryImpl : public CreatorFactory {
 public:
  CreatorFactoryImpl() = default;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  host::Ref<SymbolCreator> createImageCreator(const host::Ref<mold::AtlasTextureMold>& mold,
                                              const host::Ref<engine::textures::Texture>& texture,
                                              const host::geom::Point& origin,
                                              const std::string& symbol) override;
  host::Ref<SymbolCreator> createMovieCreator(const host::Ref<mold::MovieMold>& mold,
                                              double frameRate) override;
  void consumingAtlasMold(const host::Ref<mold::AtlasMold>&) override {}
};

}  // namespace reel::display
