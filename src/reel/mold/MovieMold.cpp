/*
 * Holds a movie's layers, converts them to and from JSON and XML, and builds the per-frame label
 * tables. Movie length is derived from the layers on every call, while the label tables are a
 * snapshot: fillLabels must run again after layers or keyframes change. Reading a movie does not
 * fill them.
 */
#include "reel/mold/MovieMold.h"

#include <algorithm>

#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "host/core/JSON.h"
#include "host/core/RuntimeErrors.h"
#include "reel/mold/XmlText.h"
#include "reel/mold/require.h"

namespace reel::mold {

namespace {
constexpr const char* kFirstFrame = "reel.movie.FIRST_FRAME";
constexpr const char* kLastFrame = "reel.movie.LAST_FRAME";
}  // namespace

const host::ClassInfo& MovieMold::staticClassInfo() {
  static const host::ClassInfo info("reel.mold::MovieMold", &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& MovieMold::classInfo() const { return staticClassInfo(); }

int32_t MovieMold::frames() const {
  int32_t n = 0;
  // Starting from 0 means layers of negative length count as empty.
  for (const auto& layer : layers) n = std::max(n, layer->frames());
  return n;
}

bool MovieMold::flipbook() const { return !layers.empty() && layers.front()->flipbook; }

void MovieMold::fillLabels() {
  const int32_t n = frames();
  // The table is published before it is filled, through a pointer to const, while the local
  // pointer stays writable. Clearing labelValues at the same time keeps values of an earlier run
  // from being paired with the new table.
  auto table = std::make_shared<Labels>(size_t(std::max(n, 0)));
  labels = table;
  labelValues = nullptr;
  if (n <= 0) return;
  (*table)[0] = std::vector<std::string>{kFirstFrame};
  // A one-frame movie keeps both markers in entry 0, first then last; making a new list there
  // would erase the first marker.
  if (n > 1) (*table)[n - 1] = std::vector<std::string>{};
  (*table)[n - 1]->emplace_back(kLastFrame);
  for (const auto& layer : layers) {
    for (const auto& kf : layer->keyframes) {
      if (!kf->label) continue;
      // Possible even for a keyframe of the longest layer: a last keyframe at index 5 with
      // duration 0 gives 5 frames, so its label has no entry.
      if (kf->index < 0 || kf->index >= n)
        throw host::runtime_errors::indexOutOfRange(kf->index, n);
      auto& entry = (*table)[kf->index];
      if (!entry) entry = std::vector<std::string>{};
      entry->push_back(*kf->label);
    }
  }
  // Built only once every label is placed, so a throw above leaves labelValues null. Frames
  // without labels get an empty list here.
  auto values = std::make_shared<LabelValues>(table->size());
  for (size_t frame = 0; frame < table->size(); ++frame)
    if (const auto& list = (*table)[frame]) (*values)[frame].assign(list->begin(), list->end());
  labelValues = values;
}

host::Ref<MovieMold> MovieMold::scale(double scale) const {
  // Going through text gives the copy its own layers and keyframes, so scaling them leaves this
  // movie untouched. Labels are not part of the JSON, so the copy has none until fillLabels runs
  // on it.
  host::Ref<MovieMold> copy = fromJSON(host::JSON::parse(host::JSON::stringify(toJSON())));
  for (const auto& layer : copy->layers) {
    for (const auto& kf : layer->keyframes) {
      kf->x *= scale;
      kf->y *= scale;
      kf->pivotX *= scale;
      kf->pivotY *= scale;
    }
  }
  return copy;
}

host::Ref<MovieMold> MovieMold::fromJSON(const host::Value& o) {
  auto movie = host::make<MovieMold>();
  movie->id = textOf(require(o, "id"));
  const host::Value layersList = require(o, "layers");
  for (const host::Value& layer : elementsOf(layersList))
    movie->layers.push_back(LayerMold::fromJSON(layer));
  return movie;
}

host::Ref<host::PlainObject> MovieMold::toJSON(const host::Value&) const {
  auto o = host::make<host::PlainObject>();
  o->set("id", id ? host::Value(*id) : host::Value::null());
  auto list = host::make<host::Array>();
  for (const auto& layer : layers) list->push(layer->toJSON());
  o->set("layers", list);
  return o;
}

host::Ref<host::XML> MovieMold::toXML() const {
  std::string text = "<movie";
  // The id is written under the attribute "name" here, but under the key "id" in JSON.
  if (id) xmltext::attribute(text, "name", *id);
  text += '>';
  for (const auto& layer : layers) layer->appendXml(text);
  text += "</movie>";
  return host::XML::parse(text);
}

}  // namespace reel::mold
