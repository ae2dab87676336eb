// Symbol-package tests on the real GPU: an engine on the virtual clock at 30 frames per
// second, its stage holding the root sprite given to Sym::init, and an asset manager with a
// few plain textures. Packages are written with the asset generator's package writer.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "assetgen/SymbolPackage.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/textures/Texture.h"
#include "engine/utils/AssetManager.h"
#include "host/runtime/RunLoop.h"
#include "host/utils/ByteArray.h"
#include "support/EngineOnGpu.h"
#include "tovan/ResetForTests.h"
#include "tovan/engine/sym/Sym.h"

namespace symtest {

using host::Ref;
using tovan::engine::sym::Sym;

// The package bytes of a JSON document (kind tables missing from it are written empty).
inline Ref<host::utils::ByteArray> packJson(std::string_view json) {
  auto bytes = assetgen::packSymbolData(nlohmann::ordered_json::parse(json));
  return host::make<host::utils::ByteArray>(std::span<const uint8_t>(bytes));
}

class SymTest : public testsupport::EngineOnGpuTest {
 protected:
  void SetUp() override {
    EngineOnGpuTest::SetUp();
    if (HasFatalFailure()) return;
    tovan::resetForTests();
    root = host::make<engine::display::Sprite>();
    engine->stage()->addChild(root);
    Sym::init(root);
    assets = host::make<engine::utils::AssetManager>();
    addTexture("img_red", 10, 10, 0xFFFF0000);
    addTexture("img_blue", 8, 6, 0xFF0000FF);
    addTexture("s9_box", 30, 30, 0xFF00FF00);
    addTexture("shape_tile", 4, 4, 0xFFFFFFFF);
    engine->start();
  }

  void TearDown() override {
    if (assets) assets->purge();
    assets = nullptr;
    root = nullptr;
    tovan::resetForTests();
    EngineOnGpuTest::TearDown();
  }

  void addTexture(const std::string& name, double w, double h, uint32_t argb) {
    assets->addTexture(name, engine::textures::Texture::fromColor(w, h, argb));
  }

  static Ref<host::utils::ByteArray> pack(std::string_view json) { return packJson(json); }
  // Bytes zlib-compressed as they are, for documents the writer would refuse.
  static Ref<host::utils::ByteArray> zlibOf(std::string_view raw) {
    auto bytes = host::make<host::utils::ByteArray>(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(raw.data()), raw.size()));
    bytes->compress();
    bytes->setPosition(0);
    return bytes;
  }

  Ref<Sym> load(std::string_view json, int fps = 24) {
    return host::make<Sym>(pack(json), assets, fps);
  }

  static void frames(int n = 1) { host::runtime::RunLoop::runFrames(n); }

  Ref<engine::display::Sprite> root;
  Ref<engine::utils::AssetManager> assets;
};

}  // namespace symtest
