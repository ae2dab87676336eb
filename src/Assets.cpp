/*
 * Hands out the configuration archive and keeps one shared symbol-asset manager, through which a
 * package and loose files are queued, loaded and looked up. Work is queued first and then run by
 * loadShared; the sprite and image lookups answer null until the package is there. Queuing,
 * loading and otherAssets make the manager when it is absent, while hasCompoents and the lookups
 * leave it unmade.
 */
#include "Assets.h"

#include <cstdint>
#include <span>

#include "engine/utils/AssetManager.h"
#include "host/core/Array.h"
#include "host/filesystem/File.h"
#include "tovan/engine/EngConstant.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymSprite.h"

// The configuration archive compiled in (AssetsArchive.cpp); absent from the tools that pack it.
extern "C" const uint8_t hk_config_archive_begin[] __attribute__((weak));
extern "C" const uint8_t hk_config_archive_end[] __attribute__((weak));

namespace {
host::Ref<host::utils::ByteArray>& archiveForTests() {
  static host::Ref<host::utils::ByteArray> sBytes;
  return sBytes;
}
}  // namespace

void Assets::setXmlZipForTests(const host::Ref<host::utils::ByteArray>& bytes) {
  archiveForTests() = bytes;
}

host::Ref<host::utils::ByteArray> Assets::XmlZip() {
  if (const auto& bytes = archiveForTests()) {
    // A copy for each caller, so that one who moves the position or writes does not disturb the
    // next; it is rewound so that reading starts at the first byte.
    auto copy = host::make<host::utils::ByteArray>();
    copy->writeBytes(*bytes);
    copy->setPosition(0);
    return copy;
  }
  // In a program linked without the archive the weak symbols have null addresses, and the caller
  // gets an empty array.
  if (!hk_config_archive_begin || !hk_config_archive_end)
    return host::make<host::utils::ByteArray>();
  const std::span<const uint8_t> bytes(
      hk_config_archive_begin,
      static_cast<size_t>(hk_config_archive_end - hk_config_archive_begin));
  return host::make<host::utils::ByteArray>(bytes);
}

host::Ref<tovan::engine::sym::SymAssetManager> Assets::symAssets;

namespace {
tovan::engine::sym::SymAssetManager& shared() {
  // A manager already set by EngineBase is used as it is; the quiet loose store is arranged just
  // for one made here.
  if (!Assets::symAssets) {
    Assets::symAssets = host::make<tovan::engine::sym::SymAssetManager>(
        tovan::engine::EngConstant::scale, tovan::engine::EngConstant::useMipMaps);
    Assets::symAssets->otherAssets()->setVerbose(false);
  }
  return *Assets::symAssets;
}

// Serves as the package's name in the queue, as its folder and as the key of the lookups, which
// must all agree.
constexpr const char* kCompoents = "compoents";
}  // namespace

engine::utils::AssetManager* Assets::otherAssets() { return shared().otherAssets().get(); }

void Assets::enqueueCompoents(std::span<const host::Value> extra) {
  const std::string path = std::string(ART_PATH) +
                           std::to_string(tovan::engine::EngConstant::scale) + "x/" + kCompoents +
                           "/";
  shared().enqueue(kCompoents,
                   host::make<host::Array>(std::vector<host::Value>{host::Value(
                       host::filesystem::File::applicationDirectory()->resolvePath(path))}),
                   24);
  shared().enqueueOtherAssets(extra);
}

void Assets::loadShared(const host::Function& onProgress) { shared().loadQueue(onProgress); }

bool Assets::hasCompoents() { return symAssets && symAssets->getSym(kCompoents) != nullptr; }

host::Ref<engine::display::DisplayObject> Assets::compoentsSprite(std::string_view name, int fps) {
  host::Ref<tovan::engine::sym::Sym> sym = symAssets ? symAssets->getSym(kCompoents) : nullptr;
  if (!sym || !sym->hasSprite(name)) return nullptr;
  // Set on the shared package, not on the new sprite, and nothing here puts the former rate back.
  if (fps > 0) sym->setFps(fps);
  return sym->createSprite(name);
}

host::Ref<engine::display::DisplayObject> Assets::compoentsImage(std::string_view name) {
  host::Ref<tovan::engine::sym::Sym> sym = symAssets ? symAssets->getSym(kCompoents) : nullptr;
  if (!sym || !sym->hasImage(name)) return nullptr;
  return sym->createImage(name);
}

void Assets::resetForTests() {
  archiveForTests() = nullptr;
  // Dropped, not cleared: a load still running holds what it made until it ends.
  symAssets = nullptr;
}
