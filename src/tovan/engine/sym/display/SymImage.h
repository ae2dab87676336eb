// The image built from an "img" symbol: an engine image that keeps its symbol name.
#pragma once

#include <string>

#include "engine/display/Image.h"

namespace tovan::engine::sym::display {

class SymImage : public ::engine::display::Image {
 public:
  explicit SymImage(const host::Ref<::engine::textures::Texture>& texture);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  std::string classLink;
};

}  // namespace tovan::engine::sym::display
