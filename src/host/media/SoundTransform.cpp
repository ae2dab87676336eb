/*
 * Registers volume and pan as properties that can be read and written by name, backed by the
 * header's inline accessors; the class information is built once, on first request.
 */
#include "host/media/SoundTransform.h"

#include "host/core/ClassInfo.h"

namespace host::media {

const ClassInfo& SoundTransform::staticClassInfo() {
  static const ClassInfo info(
      "host.media::SoundTransform", &Object::staticClassInfo(), ClassKind::Sealed,
      [](PropertyTable& t) {
        t.add("volume", &SoundTransform::volume, &SoundTransform::setVolume);
        t.add("pan", &SoundTransform::pan, &SoundTransform::setPan);
      },
      &makeInstance<SoundTransform>);
  return info;
}

const ClassInfo& SoundTransform::classInfo() const { return staticClassInfo(); }

}  // namespace host::media
