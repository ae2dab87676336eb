/*
 * Gathers the settings for loading a library and turns each request into a Loader submitted to an
 * executor. Bytes and URLs share one path through start, which wraps either in a value that the
 * Loader tells apart later. The setters return the loader itself so that calls can be chained
 * before a load begins.
 */
#include "reel/display/LibraryLoader.h"

#include "host/core/ClassInfo.h"
#include "reel/display/Loader.h"

namespace reel::display {

LibraryLoader::LibraryLoader()
    : mUrlLoadProgressed(host::make<signals::Signal>()),
      mFileLoaded(host::make<signals::Signal>()),
      mLibraryMoldLoaded(host::make<signals::Signal>()),
      mCtfAtlasLoaded(host::make<signals::Signal>()),
      mPngAtlasLoaded(host::make<signals::Signal>()) {}

const host::ClassInfo& LibraryLoader::staticClassInfo() {
  static const host::ClassInfo info("reel.display::LibraryLoader",
                                    &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& LibraryLoader::classInfo() const { return staticClassInfo(); }

LibraryLoader& LibraryLoader::setExecutor(const host::Ref<executor::Executor>& executor) {
  mExecutor = executor;
  return *this;
}

LibraryLoader& LibraryLoader::setScaleFactor(double scaleFactor) {
  mScaleFactor = scaleFactor;
  return *this;
}

LibraryLoader& LibraryLoader::setGenerateMipMaps(bool generateMipMaps) {
  mGenerateMipMaps = generateMipMaps;
  return *this;
}

LibraryLoader& LibraryLoader::setCreatorFactory(const host::Ref<CreatorFactory>& factory) {
  mCreatorFactory = factory;
  return *this;
}

// The default factory is kept once made, so later loads through this loader use the same instance.
const host::Ref<CreatorFactory>& LibraryLoader::creatorFactory() {
  if (!mCreatorFactory) mCreatorFactory = host::make<CreatorFactoryImpl>();
  return mCreatorFactory;
}

host::Ref<executor::Future> LibraryLoader::start(const host::Value& toLoad) {
  // Without a set executor each load gets its own, so such loads do not queue behind one another.
  host::Ref<executor::Executor> exec = mExecutor ? mExecutor : host::make<executor::Executor>(1);
  // The Loader reads the scale factor as it is built, so changing it later does not affect a load
  // already submitted. Mipmap and factory settings are read while the load runs, so they should
  // stay unchanged until it ends.
  auto loader = host::make<Loader>(toLoad, host::Ref<LibraryLoader>(this));
  // The task holds its load until the executor has run it.
  return exec->submit(host::Function::strong(loader.get(), &Loader::load));
}

host::Ref<executor::Future> LibraryLoader::loadBytes(
    const host::Ref<host::utils::ByteArray>& bytes) {
  return start(host::Value(bytes));
}

host::Ref<executor::Future> LibraryLoader::loadURL(const std::string& url) {
  return start(host::Value(url));
}

host::Ref<executor::Future> LibraryLoader::currentLoadBytes(
    const host::Ref<host::utils::ByteArray>& bytes, const host::Ref<executor::Executor>& executor,
    double scaleFactor) {
  // The new loader outlives this call because the submitted Loader holds a reference to it. A null
  // executor falls back to the one start makes.
  auto loader = host::make<LibraryLoader>();
  loader->setExecutor(executor).setScaleFactor(scaleFactor);
  return loader->loadBytes(bytes);
}

host::Ref<executor::Future> LibraryLoader::currentLoadURL(
    const std::string& url, const host::Ref<executor::Executor>& executor, double scaleFactor) {
  auto loader = host::make<LibraryLoader>();
  loader->setExecutor(executor).setScaleFactor(scaleFactor);
  return loader->loadURL(url);
}

}  // namespace reel::display
