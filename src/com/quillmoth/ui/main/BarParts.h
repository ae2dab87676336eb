// What both bars of the chapter map take from their symbols: named children of a given type and
// images of the shared loose textures. Either answers null when the art lacks the part.
#pragma once

#include <string_view>

#include "Assets.h"
#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "engine/utils/AssetManager.h"

namespace com::quillmoth::ui::main {

template <class T>
host::Ref<T> refAs(const host::Ref<engine::display::DisplayObject>& object) {
  return host::Ref<T>(dynamic_cast<T*>(object.get()));
}

template <class T>
host::Ref<T> childAs(const host::Ref<engine::display::Sprite>& parent, std::string_view name) {
  return parent ? refAs<T>(parent->getChildByName(name)) : nullptr;
}

// A new image of the shared store's texture of that name.
inline host::Ref<engine::display::Image> otherImage(std::string_view texture) {
  auto* store = Assets::otherAssets();
  host::Ref<engine::textures::Texture> t = store ? store->getTexture(texture) : nullptr;
  return t ? host::make<engine::display::Image>(t) : nullptr;
}

}  // namespace com::quillmoth::ui::main
