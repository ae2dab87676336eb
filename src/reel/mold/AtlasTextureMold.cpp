/*
 * Reads the placement of one symbol in an atlas from JSON and writes it as JSON or XML. The
 * rectangle travels as four numbers, x, y, width and height, and the origin as two, x and y; the
 * reader and both writers must keep that order. The symbol's key is "symbol" in JSON but "name" in
 * XML.
 */
#include "reel/mold/AtlasTextureMold.h"

#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "reel/mold/XmlText.h"
#include "reel/mold/require.h"

namespace reel::mold {

const host::ClassInfo& AtlasTextureMold::staticClassInfo() {
  static const host::ClassInfo info("reel.mold::AtlasTextureMold",
                                    &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& AtlasTextureMold::classInfo() const { return staticClassInfo(); }

namespace {
// "rect" and "origin" must be arrays.
host::Value requireArray(host::Value v) {
  // Called for its check alone: the result is dropped and v is handed back unchanged.
  elementsOf(v);
  return v;
}
}  // namespace

host::Ref<AtlasTextureMold> AtlasTextureMold::fromJSON(const host::Value& o) {
  auto mold = host::make<AtlasTextureMold>();
  mold->symbol = textOf(require(o, "symbol"));
  const host::Value r = requireArray(require(o, "rect"));
  // A "rect" of [10, 20, 30, 40] becomes a rectangle at (10, 20) that is 30 wide and 40 high.
  mold->bounds = host::geom::Rectangle(elementOf(r, 0).toNumber(), elementOf(r, 1).toNumber(),
                                       elementOf(r, 2).toNumber(), elementOf(r, 3).toNumber());
  const host::Value p = requireArray(require(o, "origin"));
  mold->origin = host::geom::Point(elementOf(p, 0).toNumber(), elementOf(p, 1).toNumber());
  return mold;
}

host::Ref<host::PlainObject> AtlasTextureMold::toJSON(const host::Value&) const {
  auto o = host::make<host::PlainObject>();
  // The key is written even without a symbol, as null, because fromJSON asks for it through
  // require.
  o->set("symbol", symbol ? host::Value(*symbol) : host::Value::null());
  // Coordinates are passed on as they are, without the rounding that KeyframeMold applies to its
  // placement values.
  o->set("rect", host::Array::of({bounds.x, bounds.y, bounds.width, bounds.height}));
  o->set("origin", host::Array::of({origin.x, origin.y}));
  return o;
}

void AtlasTextureMold::appendXml(std::string& out) const {
  using namespace xmltext;
  out += "<texture";
  if (symbol) attribute(out, "name", *symbol);
  attribute(out, "rect", numbers({bounds.x, bounds.y, bounds.width, bounds.height}));
  attribute(out, "origin", numbers({origin.x, origin.y}));
  out += "/>";
}

host::Ref<host::XML> AtlasTextureMold::toXML() const {
  std::string text;
  // Uses the same writer that AtlasMold::appendXml calls for its nested textures, so a texture
  // looks the same alone or inside its atlas.
  appendXml(text);
  return host::XML::parse(text);
}

}  // namespace reel::mold
