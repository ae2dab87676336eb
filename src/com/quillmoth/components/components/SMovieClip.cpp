/*
 * Passes textures and frame rate straight to the engine's clip; the data field starts as null.
 */
#include "com/quillmoth/components/components/SMovieClip.h"

namespace com::quillmoth::components::components {

SMovieClip::SMovieClip(const std::vector<host::Ref<engine::textures::Texture>>& textures,
                       double fps)
    : engine::display::MovieClip(textures, fps) {}

}  // namespace com::quillmoth::components::components
