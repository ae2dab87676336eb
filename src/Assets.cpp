#include "Assets.h"

#include <cstdint>
#include <span>

#include "engine/utils/AssetManager.h"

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
    auto copy = host::make<host::utils::ByteArray>();
    copy->writeBytes(*bytes);
    copy->setPosition(0);
    return copy;
  }
  if (!hk_config_archive_begin || !hk_config_archive_end)
    return host::make<host::utils::ByteArray>();
  const std::span<const uint8_t> bytes(
      hk_config_archive_begin,
      static_cast<size_t>(hk_config_archive_end - hk_config_archive_begin));
  return host::make<host::utils::ByteArray>(bytes);
}

namespace {
host::Ref<engine::utils::AssetManager>& sharedOtherAssets() {
  static host::Ref<engine::utils::AssetManager> sManager;
  return sManager;
}
}  // namespace

engine::utils::AssetManager* Assets::otherAssets() {
  host::Ref<engine::utils::AssetManager>& manager = sharedOtherAssets();
  if (!manager) {
    manager = host::make<engine::utils::AssetManager>(1, false);
    manager->setVerbose(false);  // one line per file would bury the app's own messages
  }
  return manager.get();
}

// The symbol runtime's package manager takes these over once it is part of the build.
void Assets::enqueueCompoents() {}

void Assets::loadShared(const host::Function& onProgress) { otherAssets()->loadQueue(onProgress); }

bool Assets::hasCompoents() { return false; }

host::Ref<engine::display::DisplayObject> Assets::compoentsSprite(std::string_view, int) {
  return nullptr;
}

host::Ref<engine::display::DisplayObject> Assets::compoentsImage(std::string_view) {
  return nullptr;
}

void Assets::resetForTests() {
  archiveForTests() = nullptr;
  // Dropped, not purged: a load still running holds what it made until it ends.
  sharedOtherAssets() = nullptr;
}
