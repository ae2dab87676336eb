// An engine movie clip that carries a data object for its owner.
#pragma once

#include <vector>

#include "engine/display/MovieClip.h"
#include "host/core/Value.h"

namespace com::quillmoth::components::components {

class SMovieClip : public engine::display::MovieClip {
 public:
  SMovieClip(const std::vector<host::Ref<engine::textures::Texture>>& textures, double fps);

  // Null at construction; free for the owner's use.
  host::Value data = host::Value::null();
};

}  // namespace com::quillmoth::components::components
