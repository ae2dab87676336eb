// One layer of a movie: a run of keyframes, and whether it plays as a
// flipbook.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reel/mold/KeyframeMold.h"

namespace reel::mold {

class LayerMold : public host::Object {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  std::optional<std::string> name;
  std::vector<host::Ref<KeyframeMold>> keyframes;
  bool flipbook = false;

  // The last keyframe whose index is at most `frame`; the first keyframe for
  // every frame before the second. A layer without keyframes throws the
  // host's index-out-of-range error.
  host::Ref<KeyframeMold> keyframeForFrame(int32_t frame) const;
  // The last keyframe's index + duration; 0 without keyframes.
  int32_t frames() const;
  host::Ref<host::PlainObject> toJSON(const host::Value& key = {}) const;
  host::Ref<host::XML> toXML() const;

  static host::Ref<LayerMold> fromJSON(const host::Value& o);

  // internal:
  void appendXml(std::string& out) const;
};

}  // namespace reel::mold
