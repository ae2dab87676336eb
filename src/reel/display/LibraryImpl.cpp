/*
 * Looks up a symbol's creator by name and has it make the display, passing the library along so
 * that the creator can ask for further symbols. The typed calls createMovie and createImage go
 * through createDisplayObject and then check what came out. Access to the symbols first tests for
 * disposal, which dispose marks by emptying the base texture list.
 */
#include "reel/display/LibraryImpl.h"

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"
#include "reel/display/ImageCreator.h"
#include "reel/display/Movie.h"
#include "reel/display/MovieCreator.h"

namespace reel::display {

LibraryImpl::LibraryImpl(std::vector<host::Ref<engine::textures::Texture>> baseTextures,
                         Creators creators, bool isNamespaced)
    : mCreators(std::move(creators)),
      mBaseTextures(std::move(baseTextures)),
      mIsNamespaced(isNamespaced) {}

const host::ClassInfo& LibraryImpl::staticClassInfo() {
  static const host::ClassInfo info("reel.display::LibraryImpl", &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& LibraryImpl::classInfo() const { return staticClassInfo(); }

void LibraryImpl::checkNotDisposed() const {
  if (!mBaseTextures) throw host::Error("This Library has been disposed");
}

SymbolCreator& LibraryImpl::requireSymbolCreator(const std::string& name) const {
  auto it = mCreators.find(name);
  // A name mapped to a null creator counts as unknown, so the returned reference is valid.
  if (it == mCreators.end() || !it->second) throw host::Error("No such id '" + name + "'");
  return *it->second;
}

host::Ref<engine::display::DisplayObject> LibraryImpl::createDisplayObject(
    const std::string& name) {
  // The disposal test comes first: dispose empties the creator map, so a lookup alone would report
  // an unknown id instead.
  checkNotDisposed();
  return requireSymbolCreator(name).create(*this);
}

host::Ref<Movie> LibraryImpl::createMovie(const std::string& symbol) {
  host::Ref<engine::display::DisplayObject> made = createDisplayObject(symbol);
  // The type is known only once the display exists, so asking for the wrong kind still makes one,
  // which is then dropped.
  auto movie = host::refCast<Movie>(made);
  if (!movie)
    throw host::runtime_errors::typeConversion(made->classInfo().name(),
                                               Movie::staticClassInfo().name());
  return movie;
}

host::Ref<engine::display::Image> LibraryImpl::createImage(const std::string& symbol) {
  host::Ref<engine::display::DisplayObject> made = createDisplayObject(symbol);
  auto image = host::refCast<engine::display::Image>(made);
  if (!image) throw host::Error(symbol + " is not an Image");
  return image;
}

host::Ref<engine::textures::Texture> LibraryImpl::getImageTexture(const std::string& symbol) {
  checkNotDisposed();
  // The creator is tested here rather than a display, so no image is made just to reach its
  // texture.
  auto* creator = dynamic_cast<ImageCreator*>(&requireSymbolCreator(symbol));
  if (!creator) throw host::Error(symbol + " is not an Image");
  return creator->texture;
}

// Sorts symbols by the class of their creator, in the map's name order. A creator from a custom
// factory that derives from neither MovieCreator nor ImageCreator appears in neither list, yet
// createDisplayObject can still use it.
template <class C>
std::vector<std::string> LibraryImpl::symbolsMadeBy() const {
  checkNotDisposed();
  std::vector<std::string> names;
  for (const auto& [name, creator] : mCreators)
    if (dynamic_cast<C*>(creator.get())) names.push_back(name);
  return names;
}

std::vector<std::string> LibraryImpl::movieSymbols() const { return symbolsMadeBy<MovieCreator>(); }
std::vector<std::string> LibraryImpl::imageSymbols() const { return symbolsMadeBy<ImageCreator>(); }

void LibraryImpl::dispose() {
  // A second dispose throws like the other calls.
  checkNotDisposed();
  for (const auto& texture : *mBaseTextures)
    if (texture) texture->dispose();
  mBaseTextures.reset();
  mCreators.clear();
}

}  // namespace reel::display
