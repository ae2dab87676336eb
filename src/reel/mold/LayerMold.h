// One layer of a movie: a run of keyframes, and whether it plays as a
// flipbook.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "reel/mold/KeyframeMold.h"

namespace reel::mold {

class LayerMold : public host::Object {
 public:
  // The most frames a layer may run (last keyframe's index + duration): over half an hour at
  // 30 fps. A movie's label table has one entry per frame, so a few bytes of library data must
  // not ask for more.
  static constexpr int64_t MAX_FRAMES = 1 << 16;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  std::optional<std::string> name;
  std::vector<host::Ref<KeyframeMold>> keyframes;
  bool flipbook = false;

  // The last keyframe whose index is at most `frame`; the first keyframe for
  // every frame before the second. A layer without keyframes throws the
  // host's index-out-of-range error.
  host::Ref<KeyframeMold> keyframeForFrame(int32_t frame) const;
  // The last keyframe's index + duration (kept within int32); 0 without keyframes.
  int32_t frames() const;
  host::Ref<host::PlainObject> toJSON(const host::Value& key = {}) const;
  host::Ref<host::XML> toXML() const;

  // Throws an Error naming MAX_FRAMES for a layer running past it.
  static host::Ref<LayerMold> fromJSON(const host::Value& o);

  // internal:
  void appendXml(std::string& out) const;

 private:
  // The last keyframe's index + duration, in full; 0 without keyframes.
  int64_t span() const;
};

}  // namespace reel::mold
