/*
 * Reads and writes one scale factor together with its list of atlases, as JSON or XML. Both JSON
 * directions use the same two keys, and both keys are required on reading, so a group without
 * atlases still needs an empty list. Atlases keep their document order throughout.
 */
#include "reel/mold/TextureGroupMold.h"

#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "reel/mold/XmlText.h"
#include "reel/mold/require.h"

namespace reel::mold {

const host::ClassInfo& TextureGroupMold::staticClassInfo() {
  static const host::ClassInfo info("reel.mold::TextureGroupMold",
                                    &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& TextureGroupMold::classInfo() const { return staticClassInfo(); }

host::Ref<TextureGroupMold> TextureGroupMold::fromJSON(const host::Value& o) {
  auto group = host::make<TextureGroupMold>();
  group->scaleFactor = require(o, "scaleFactor").toInt32();
  const host::Value atlasesList = require(o, "atlases");
  for (const host::Value& a : elementsOf(atlasesList))
    group->atlases.push_back(AtlasMold::fromJSON(a));
  return group;
}

host::Ref<host::PlainObject> TextureGroupMold::toJSON(const host::Value&) const {
  auto o = host::make<host::PlainObject>();
  o->set("scaleFactor", scaleFactor);
  auto list = host::make<host::Array>();
  for (const auto& a : atlases) list->push(a->toJSON());
  o->set("atlases", list);
  return o;
}

host::Ref<host::XML> TextureGroupMold::toXML() const {
  std::string text = "<textureGroup";
  // The factor passes through the host's number formatting, so 2 is written as "2".
  xmltext::attribute(text, "scaleFactor", xmltext::number(scaleFactor));
  text += '>';
  // Each atlas appends its element to the same text, so the whole group is parsed once, below.
  for (const auto& a : atlases) a->appendXml(text);
  text += "</textureGroup>";
  return host::XML::parse(text);
}

}  // namespace reel::mold
