/*
 * Drives one library load through a chain of callbacks. Archive entries arrive one at a time and
 * are parsed or stored by name; when the archive ends, the chosen group's atlases become textures,
 * and when the image executor terminates, the movie creators are added and the library is
 * delivered. The steps share the stored bytes, textures and creators, which onCompleted lets go of
 * on success and failure alike. Most callbacks run under the future's monitoring, so an error
 * thrown in them fails the load.
 */
#include "reel/display/Loader.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/JSON.h"
#include "host/core/PlainObject.h"
#include "host/events/ErrorEvent.h"
#include "host/events/ProgressEvent.h"
#include "host/net/URLRequest.h"
#include "reel/executor/load/ImageLoader.h"
#include "reel/executor/load/LoadedImage.h"
#include "zipkit/zip/ZipEvent.h"

namespace reel::display {

using host::Ref;
using host::Value;

namespace {

bool endsWith(const std::string& name, std::string_view suffix) {
  // The size test must come first: for a name shorter than the suffix the subtraction would wrap
  // round and compare would throw. The match is case-sensitive, so "a.PNG" is not taken as an
  // atlas.
  return name.size() >= suffix.size() &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

Ref<host::PlainObject> nameAndBytes(const std::string& name,
                                    const Ref<host::utils::ByteArray>& bytes) {
  auto o = host::make<host::PlainObject>();
  o->set("name", name);
  o->set("bytes", bytes);
  return o;
}

std::string wholeText(host::utils::ByteArray& bytes) {
  // Rewinding first makes the read cover the whole entry wherever the position was left.
  bytes.setPosition(0);
  return bytes.readUTFBytes(bytes.length());
}

}  // namespace

Loader::Loader(host::Value toLoad, const Ref<LibraryLoader>& libLoader)
    : mToLoad(std::move(toLoad)),
      mLibLoader(libLoader),
      mZip(host::make<zipkit::zip::ZipReader>("utf-8")),
      mPngLoaders(host::make<executor::Executor>(1)) {
  const double wanted = libLoader->scaleFactor();
  mScaleFactor = wanted > 0 ? wanted : engine::core::Engine::currentContentScaleFactor();
}

const host::ClassInfo& Loader::staticClassInfo() {
  static const host::ClassInfo info("reel.display::Loader", &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& Loader::classInfo() const { return staticClassInfo(); }

void Loader::load(executor::FutureTask* future) {
  Ref<Loader> self(this);
  mFuture = Ref<executor::FutureTask>(future);
  // The load holds itself from here on, since the reader's callbacks do not own it; onCompleted
  // ends this.
  mSelf = Ref<Loader>(this);
  mFuture->completed()->connect(host::Function(this, &Loader::onCompleted));
  // Each listener is also recorded, because onCompleted needs the same type and function to remove
  // it.
  auto listen = [this](const char* type, const host::Function& listener) {
    mZip->addEventListener(type, listener);
    mZipListeners.emplace_back(type, listener);
  };
  auto monitored = [this](auto member) {
    return mFuture->monitoredCallback(host::Function(this, member));
  };
  // The listeners are in place before the read starts, so an event sent during the load call is
  // not missed.
  listen("complete", monitored(&Loader::onZipLoadingComplete));
  for (const char* type : {"ioError", "parseError", "securityError"})
    listen(type, host::Function(this, &Loader::onReaderError));
  listen("fileLoaded", monitored(&Loader::onFileLoaded));
  listen("progress", monitored(&Loader::onProgress));
  if (const std::string* url = mToLoad.stringPointer())
    mZip->load(host::make<host::net::URLRequest>(*url));
  else
    mZip->loadBytes(host::notNull(mToLoad.as<host::utils::ByteArray>()));
}

void Loader::onReaderError(host::events::Event* event) {
  // A report after the load has ended (the reader reads on after a failure
  // in a handler) changes nothing.
  if (mFuture && !mFuture->isComplete()) mFuture->fail(Value(event));
}

void Loader::onProgress(host::events::Event* event) {
  mLibLoader->urlLoadProgressed()->emit(Value(event));
}

void Loader::onFileLoaded(host::events::Event*) {
  // A listener or an error may complete the future and clear mSelf; this reference keeps the
  // object alive until the method returns.
  Ref<Loader> self(this);
  // The newest entry is taken out of the reader, so the archive's contents do not pile up there.
  Ref<zipkit::zip::ZipEntry> entry = mZip->removeFileAt(mZip->getFileCount() - 1);
  if (!entry) return;
  const std::string& name = entry->filename();
  const Ref<host::utils::ByteArray> content = entry->content();
  if (name == LibraryLoader::LIBRARY_LOCATION) {
    mLib = mold::LibraryMold::fromJSON(host::JSON::parse(wholeText(*content)));
    // The negated test also catches NaN, which compares false with everything; infinity passes it
    // and needs its own check.
    if (!(mLib->frameRate > 0) || std::isinf(mLib->frameRate))
      throw host::Error("library.json: frameRate must be a positive number, not " +
                        host::numberToString(mLib->frameRate));
    mLibLoader->libraryMoldLoaded()->emit(Value(mLib));
  } else if (endsWith(name, PNG)) {
    // Atlases are only stored here, because library.json, which says which ones are needed, may
    // come later in the archive.
    mAtlasBytes[name] = content;
  } else if (endsWith(name, CTF)) {
    mAtlasBytes[name] = content;
    mLibLoader->ctfAtlasLoaded()->emit(Value(nameAndBytes(name, content)));
  } else if (name == LibraryLoader::VERSION_LOCATION) {
    const std::string text = wholeText(*content);
    // The text must match exactly; even a trailing line break makes the version check fail.
    if (text != LibraryLoader::VERSION)
      throw host::Error("Zip is version " + text + " but the code needs " + LibraryLoader::VERSION);
    mVersionChecked = true;
  } else if (name == LibraryLoader::MD5_LOCATION) {
    // Carried by the exporter; not verified.
  } else {
    mLibLoader->fileLoaded()->emit(Value(nameAndBytes(name, content)));
  }
}

void Loader::onZipLoadingComplete(std::span<const Value>) {
  Ref<Loader> self(this);
  // The reader stays with the load (it is still dispatching); it holds no entries.
  if (!mLib) throw host::Error("library.json missing from zip");
  if (!mVersionChecked) throw host::Error("version missing from zip");
  Ref<executor::load::ImageLoader> imageLoader;
  // A null image loader tells loadAtlas to take the compressed-texture path.
  if (mLib->textureFormat != "ctf") imageLoader = host::make<executor::load::ImageLoader>();
  // The listener is connected before any work or shutdown, so it also hears a termination with no
  // image submitted, as with compressed atlases.
  mPngLoaders->terminated()->connect(
      mFuture->monitoredCallback(host::Function(this, &Loader::onPngLoadingComplete)));
  // Without a matching group no atlas is loaded, and the library ends up with movie symbols only.
  if (Ref<mold::TextureGroupMold> group =
          mLib->bestTextureGroupForScaleFactor(host::toInt32(mScaleFactor))) {
    for (const auto& atlas : group->atlases) loadAtlas(imageLoader.get(), atlas);
  }
  // What is left belongs to atlases that were not chosen; loadAtlas has already taken out the ones
  // it uses. A ctfAtlasLoaded listener was given these same byte arrays, so it must copy what it
  // wants to keep.
  for (auto& [name, bytes] : mAtlasBytes) bytes->clear();
  mAtlasBytes.clear();
  // No more images will be submitted; termination after this shutdown is what moves the load on to
  // onPngLoadingComplete.
  mPngLoaders->shutdown();
}

void Loader::loadAtlas(executor::load::ImageLoader* loader, const Ref<mold::AtlasMold>& atlas) {
  const std::string file = atlas->file.value_or("");
  auto it = mAtlasBytes.find(file);
  if (it == mAtlasBytes.end())
    throw host::Error("Expected an atlas '" + file + "', but it wasn't in the zip");
  Ref<host::utils::ByteArray> bytes = it->second;
  // Taken out of the map so that the cleanup after the atlas loop does not clear bytes still
  // waiting to be decoded. A file can therefore be used by one atlas per load.
  mAtlasBytes.erase(it);
  bytes->setPosition(0);
  const int32_t scale = atlas->scaleFactor();
  if (scale < 1)
    throw host::Error("Atlas '" + file + "' names the scale factor " + std::to_string(scale) +
                      "; it must be 1 or more");
  if (!loader) {
    auto base = engine::textures::Texture::fromCtfData(bytes, scale, mLibLoader->generateMipMaps(),
                                                       host::Function(), false);
    baseTextureLoaded(base, atlas);
    // The bytes stay filled when lost contexts are handled, as the texture's source for restoring
    // it.
    if (!engine::core::Engine::handleLostContext()) bytes->clear();
    return;
  }
  Ref<executor::Future> f = loader->loadFromBytes(bytes, mPngLoaders);
  f->failed()->connect(host::Function(this, &Loader::onPngLoadingFailed));
  // The decoded image's steps run under the load's monitoring: an error making
  // its texture fails the load instead of leaving it pending.
  host::Weak<Loader> weak(this);
  f->succeeded()->connect(host::Function([weak, atlas, bytes, scale](const Value& image) {
    Ref<Loader> self = weak.lock();
    // An image that arrives after the load has ended is ignored, since the textures and creators
    // were already released.
    if (!self || self->mFuture->isComplete()) return;
    self->mFuture->monitor(
        host::Function([&] { self->onAtlasDecoded(atlas, bytes, scale, image); }));
  }));
}

void Loader::onAtlasDecoded(const Ref<mold::AtlasMold>& atlas,
                            const Ref<host::utils::ByteArray>& bytes, double scale,
                            const Value& image) {
  Ref<Loader> self(this);
  auto img = image.as<executor::load::LoadedImage>();
  auto info = host::make<host::PlainObject>();
  info->set("atlas", atlas);
  info->set("image", img);
  // Listeners see the image before its pixels may be disposed below.
  mLibLoader->pngAtlasLoaded()->emit(Value(info));
  Ref<host::display::BitmapData> data = host::notNull(img)->bitmapData();
  auto base = engine::textures::Texture::fromBitmapData(data, mLibLoader->generateMipMaps(), false,
                                                        scale, "bgra", false);
  baseTextureLoaded(base, atlas);
  if (!engine::core::Engine::handleLostContext()) data->dispose();
  // The compressed file is no longer needed in either case; for a decoded image it is the bitmap
  // that is kept for a lost context.
  bytes->clear();
}

void Loader::baseTextureLoaded(const Ref<engine::textures::Texture>& base,
                               const Ref<mold::AtlasMold>& atlas) {
  // Recorded before the factory is called, so that if a later step throws, onCompleted still
  // disposes this texture.
  mBaseTextures.push_back(base);
  const Ref<CreatorFactory>& factory = mLibLoader->creatorFactory();
  factory->consumingAtlasMold(atlas);
  const int32_t scale = atlas->scaleFactor();
  for (const auto& t : atlas->textures) {
    host::geom::Rectangle bounds = t->bounds;
    host::geom::Point origin = t->origin;
    // The mold gives pixels, while regions and origins are in the texture's scaled units. At scale
    // 2, bounds (64, 32, 200, 100) become (32, 16, 100, 50) and origin (10, 20) becomes (5, 10).
    // Copies are scaled, so the mold keeps its values.
    if (scale != 1) {
      bounds.setTo(bounds.x / scale, bounds.y / scale, bounds.width / scale, bounds.height / scale);
      origin = host::geom::Point(origin.x / scale, origin.y / scale);
    }
    const std::string symbol = t->symbol.value_or("");
    mCreators[symbol] = factory->createImageCreator(
        t, engine::textures::Texture::fromTexture(base, &bounds), origin, symbol);
  }
}

void Loader::onPngLoadingComplete(std::span<const Value>) {
  Ref<Loader> self(this);
  const Ref<CreatorFactory>& factory = mLibLoader->creatorFactory();
  for (const auto& movie : mLib->movies) {
    movie->fillLabels();
    // Movies are entered after the images, so a movie whose id equals an image symbol replaces it.
    mCreators[movie->id.value_or("")] = factory->createMovieCreator(movie, mLib->frameRate);
  }
  // The library gets its own copies of both containers, so onCompleted can empty this object's
  // without touching what was delivered.
  mFuture->succeed(Value(host::make<LibraryImpl>(mBaseTextures, mCreators, mLib->isNamespaced)));
}

void Loader::onPngLoadingFailed(const Value& error) {
  Ref<Loader> self(this);
  // Only the first failure counts; later ones find the future complete. Shutting down then drops
  // the decodes still waiting.
  if (mFuture->isComplete()) return;
  mFuture->fail(error);
  mPngLoaders->shutdownNow();
}

void Loader::onCompleted() {
  // Clearing mSelf below may release the last other reference, so this one carries the object to
  // the end of the method.
  Ref<Loader> self(this);
  if (mFuture->isFailure()) {
    // Only a failed load disposes its textures; after a success the library owns them.
    for (const auto& texture : mBaseTextures) texture->dispose();
    for (auto& [name, bytes] : mAtlasBytes) bytes->clear();
    mAtlasBytes.clear();
    mPngLoaders->shutdownNow();
  }
  mBaseTextures.clear();
  mCreators.clear();
  // A failure value may be one of the reader's events, which holds the reader:
  // the reader lets go of the future so that nothing holds itself.
  for (const auto& [type, listener] : mZipListeners) mZip->removeEventListener(type, listener);
  mZipListeners.clear();
  mSelf = nullptr;
}

}  // namespace reel::display
