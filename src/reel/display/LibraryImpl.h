// The library the loader delivers: the atlases' base textures and one symbol
// creator per symbol name. It owns the base textures until `dispose`; the
// displays it made belong to their owners.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "reel/display/Library.h"
#include "reel/display/SymbolCreator.h"

namespace reel::display {

class LibraryImpl : public Library {
 public:
  using Creators = std::map<std::string, host::Ref<SymbolCreator>>;

  LibraryImpl(std::vector<host::Ref<engine::textures::Texture>> baseTextures, Creators creators,
              bool isNamespaced);
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  host::Ref<Movie> createMovie(const std::string& symbol) override;
  host::Ref<engine::display::Image> createImage(const std::string& symbol) override;
  host::Ref<engine::textures::Texture> getImageTexture(const std::string& symbol) override;
  std::vector<std::string> movieSymbols() const override;
  std::vector<std::string> imageSymbols() const override;
  bool isNamespaced() const override { return mIsNamespaced; }
  host::Ref<engine::display::DisplayObject> createDisplayObject(const std::string& name) override;
  void dispose() override;

 protected:
  SymbolCreator& requireSymbolCreator(const std::string& name) const;
  void checkNotDisposed() const;

 private:
  template <class C>
  std::vector<std::string> symbolsMadeBy() const;

  Creators mCreators;
  // None after dispose: the disposed mark.
  std::optional<std::vector<host::Ref<engine::textures::Texture>>> mBaseTextures;
  bool mIsNamespaced;
};

}  // namespace reel::display
