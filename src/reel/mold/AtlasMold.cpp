/*
 * Converts one atlas from parsed JSON and back to a JSON object or XML, and reads its scale factor
 * out of the file name. The atlas handles its own fields and passes its textures, in list order,
 * to AtlasTextureMold. toXML() parses the text that appendXml builds, so code assembling a larger
 * document can append to its own string instead.
 */
#include "reel/mold/AtlasMold.h"

#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "reel/mold/Files.h"
#include "reel/mold/XmlText.h"
#include "reel/mold/require.h"

namespace reel::mold {

const host::ClassInfo& AtlasMold::staticClassInfo() {
  static const host::ClassInfo info("reel.mold::AtlasMold", &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& AtlasMold::classInfo() const { return staticClassInfo(); }

// A missing file is read as an empty name, which has no suffix and so gives 1.
int32_t AtlasMold::scaleFactor() const { return extractScaleFactor(file.value_or("")); }

std::string AtlasMold::scaleFactorSuffix(int32_t scaleFactor) {
  return scaleFactor == 1 ? "" : "@" + std::to_string(scaleFactor) + "x";
}

int32_t AtlasMold::extractScaleFactor(std::string_view filename) {
  // Matches SCALE_FACTOR by hand: "@", one or more digits, "x", at the end.
  const std::string base = Files::stripPathAndDotSuffix(filename);
  // The shortest possible match has three characters, such as "@2x".
  if (base.size() < 3 || base.back() != 'x') return 1;
  size_t start = base.size() - 1;
  while (start > 0 && base[start - 1] >= '0' && base[start - 1] <= '9') --start;
  const size_t digits = base.size() - 1 - start;
  // Testing start == 0 first keeps base[start - 1] in range for a name like "12x", which is digits
  // right from its beginning.
  if (digits == 0 || start == 0 || base[start - 1] != '@') return 1;
  // Summed as a double, since a long run of digits would overflow an int32_t during the loop.
  double n = 0;
  for (size_t i = start; i < base.size() - 1; ++i) n = n * 10 + (base[i] - '0');
  return host::Value(n).toInt32();
}

host::Ref<AtlasMold> AtlasMold::fromJSON(const host::Value& o) {
  auto atlas = host::make<AtlasMold>();
  atlas->file = textOf(require(o, "file"));
  // Held in a named value so that it stays alive while the loop walks its elements.
  const host::Value texturesList = require(o, "textures");
  for (const host::Value& t : elementsOf(texturesList))
    atlas->textures.push_back(AtlasTextureMold::fromJSON(t));
  return atlas;
}

host::Ref<host::PlainObject> AtlasMold::toJSON(const host::Value&) const {
  auto o = host::make<host::PlainObject>();
  // A missing file becomes an explicit null here, whereas appendXml leaves the attribute out.
  o->set("file", file ? host::Value(*file) : host::Value::null());
  auto list = host::make<host::Array>();
  for (const auto& t : textures) list->push(t->toJSON());
  o->set("textures", list);
  return o;
}

void AtlasMold::appendXml(std::string& out) const {
  out += "<atlas";
  if (file) xmltext::attribute(out, "file", *file);
  out += '>';
  for (const auto& t : textures) t->appendXml(out);
  out += "</atlas>";
}

host::Ref<host::XML> AtlasMold::toXML() const {
  std::string text;
  appendXml(text);
  return host::XML::parse(text);
}

}  // namespace reel::mold
