/*
 * Converts a layer between parsed JSON and its keyframe list, writes it out as XML, and answers
 * which keyframe covers a frame. The layer's length comes from its last keyframe alone, so both
 * the length and the lookup count on keyframes standing in ascending index order; nothing here
 * sorts or checks them.
 */
#include "reel/mold/LayerMold.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"
#include "reel/mold/XmlText.h"
#include "reel/mold/require.h"

namespace reel::mold {

const host::ClassInfo& LayerMold::staticClassInfo() {
  static const host::ClassInfo info("reel.mold::LayerMold", &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& LayerMold::classInfo() const { return staticClassInfo(); }

host::Ref<KeyframeMold> LayerMold::keyframeForFrame(int32_t frame) const {
  if (keyframes.empty()) throw host::runtime_errors::indexOutOfRange(-1, 0);
  // Starting at 1 makes the first keyframe the answer even for frames before its index. With
  // indices 0, 5 and 9, frame 6 stops the scan at i = 2 and returns the keyframe at 5.
  size_t i = 1;
  while (i < keyframes.size() && keyframes[i]->index <= frame) ++i;
  return keyframes[i - 1];
}

int64_t LayerMold::span() const {
  if (keyframes.empty()) return 0;
  const KeyframeMold& last = *keyframes.back();
  // Widened before the addition, so an index near the int32 limit does not wrap.
  return int64_t{last.index} + last.duration;
}

int32_t LayerMold::frames() const {
  // A layer read from a library is at most MAX_FRAMES long; one built in code (the fields are
  // open) may run past int32.
  return static_cast<int32_t>(std::clamp<int64_t>(span(), INT32_MIN, INT32_MAX));
}

host::Ref<LayerMold> LayerMold::fromJSON(const host::Value& o) {
  auto layer = host::make<LayerMold>();
  layer->name = textOf(require(o, "name"));
  const host::Value keyframesList = require(o, "keyframes");
  for (const host::Value& kf : elementsOf(keyframesList))
    layer->keyframes.push_back(KeyframeMold::fromJSON(kf));
  // Checked after the loop because the length needs the last keyframe, and on the unclamped span
  // so the message shows the true count. 65536 passes, 65537 throws.
  if (const int64_t frames = layer->span(); frames > MAX_FRAMES) {
    throw host::Error("Layer '" + layer->name.value_or("") + "' has " + std::to_string(frames) +
                      " frames, more than MAX_FRAMES (" + std::to_string(MAX_FRAMES) + ")");
  }
  layer->flipbook = !keyOf(o, "flipbook").isUndefined();
  return layer;
}

host::Ref<host::PlainObject> LayerMold::toJSON(const host::Value&) const {
  auto o = host::make<host::PlainObject>();
  o->set("name", name ? host::Value(*name) : host::Value::null());
  auto list = host::make<host::Array>();
  for (const auto& kf : keyframes) list->push(kf->toJSON());
  o->set("keyframes", list);
  // Written only when set, since fromJSON takes the key's mere presence as true.
  if (flipbook) o->set("flipbook", true);
  return o;
}

void LayerMold::appendXml(std::string& out) const {
  out += "<layer";
  if (name) xmltext::attribute(out, "name", *name);
  if (flipbook) xmltext::attribute(out, "flipbook", "true");
  out += '>';
  for (const auto& kf : keyframes) kf->appendXml(out);
  out += "</layer>";
}

host::Ref<host::XML> LayerMold::toXML() const {
  std::string text;
  appendXml(text);
  return host::XML::parse(text);
}

}  // namespace reel::mold
