// The symbol creators and the default creator factory.
#include "engine/display/Image.h"
#include "host/core/ClassInfo.h"
#include "reel/display/CreatorFactory.h"
#include "reel/display/Movie.h"

namespace reel::display {

// Inside the parentheses each name means the parameter, outside them the field; the mold parameter
// is empty once it has been moved.
MovieCreator::MovieCreator(host::Ref<mold::MovieMold> mold, double frameRate)
    : mold(std::move(mold)), frameRate(frameRate) {}

const host::ClassInfo& MovieCreator::staticClassInfo() {
  // Built on the first call, so it doesn't depend on the order in which static objects of
  // different files are set up.
  static const host::ClassInfo info("reel.display::MovieCreator", &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& MovieCreator::classInfo() const { return staticClassInfo(); }

// Each call makes a new movie from the same mold and frame rate; the library is known only now, so
// it comes with the call.
host::Ref<engine::display::DisplayObject> MovieCreator::create(Library& library) {
  return host::make<Movie>(mold, frameRate, library);
}

ImageCreator::ImageCreator(host::Ref<engine::textures::Texture> texture, host::geom::Point origin,
                           std::string symbol)
    : texture(std::move(texture)), origin(origin), symbol(std::move(symbol)) {}

const host::ClassInfo& ImageCreator::staticClassInfo() {
  static const host::ClassInfo info("reel.display::ImageCreator", &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& ImageCreator::classInfo() const { return staticClassInfo(); }

// The library goes unused, since the texture was already handed over at construction.
host::Ref<engine::display::DisplayObject> ImageCreator::create(Library&) {
  auto image = host::make<engine::display::Image>(texture);
  // The origin becomes the pivot: (10, 20) gives a pivotX of 10 and a pivotY of 20.
  image->setPivotX(origin.x);
  image->setPivotY(origin.y);
  image->setName(symbol);
  return image;
}

const host::ClassInfo& CreatorFactoryImpl::staticClassInfo() {
  static const host::ClassInfo info("reel.display::CreatorFactoryImpl",
                                    &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& CreatorFactoryImpl::classInfo() const { return staticClassInfo(); }

// The mold is left unnamed because the texture, origin and symbol are enough for a plain image.
host::Ref<SymbolCreator> CreatorFactoryImpl::createImageCreator(
    const host::Ref<mold::AtlasTextureMold>&, const host::Ref<engine::textures::Texture>& texture,
    const host::geom::Point& origin, const std::string& symbol) {
  return host::make<ImageCreator>(texture, origin, symbol);
}

host::Ref<SymbolCreator> CreatorFactoryImpl::createMovieCreator(
    const host::Ref<mold::MovieMold>& mold, double frameRate) {
  return host::make<MovieCreator>(mold, frameRate);
}

}  // namespace reel::display
