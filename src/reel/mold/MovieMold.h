// One movie of a library: its symbol name, its layers and, once filled, the
// labels each frame carries.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reel/mold/LayerMold.h"

namespace reel::mold {

class MovieMold : public host::Object {
 public:
  // One entry per frame: the frame's labels in order, or none.
  using Labels = std::vector<std::optional<std::vector<std::string>>>;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  std::optional<std::string> id;
  std::vector<host::Ref<LayerMold>> layers;
  // None until fillLabels runs; movies share the table (they never change it).
  std::shared_ptr<const Labels> labels;

  // internal:
  // The same table with each label as a host value, made by fillLabels so
  // that announcing a label copies nothing.
  using LabelValues = std::vector<std::vector<host::Value>>;
  std::shared_ptr<const LabelValues> labelValues;

  // The largest frame count of the layers; 0 without layers.
  int32_t frames() const;
  // The first layer's flipbook flag; false without layers.
  bool flipbook() const;
  // Rebuilds `labels`: FIRST_FRAME on frame 0, LAST_FRAME on the last frame,
  // then each keyframe label in layer and keyframe order. A label at or past
  // the frame count throws the index-out-of-range error, leaving the table
  // filled so far.
  void fillLabels();
  // A copy through the JSON writer (so its values are rounded) with
  // positions and pivots multiplied by `scale`.
  host::Ref<MovieMold> scale(double scale) const;
  host::Ref<host::PlainObject> toJSON(const host::Value& key = {}) const;
  host::Ref<host::XML> toXML() const;

  static host::Ref<MovieMold> fromJSON(const host::Value& o);
};

}  // namespace reel::mold
