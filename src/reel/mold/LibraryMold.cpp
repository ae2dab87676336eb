/*
 * Reads the top-level library document into movies and texture groups, writes it back, and picks
 * the texture group that suits a display scale. Reading goes top down: each list element is handed
 * to its own type's fromJSON, and an exception from any of them abandons the whole library.
 */
#include "reel/mold/LibraryMold.h"

#include <algorithm>

#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "reel/mold/require.h"

namespace reel::mold {

const host::ClassInfo& LibraryMold::staticClassInfo() {
  static const host::ClassInfo info("reel.mold::LibraryMold", &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& LibraryMold::classInfo() const { return staticClassInfo(); }

host::Ref<LibraryMold> LibraryMold::fromJSON(const host::Value& o) {
  auto lib = host::make<LibraryMold>();
  lib->frameRate = require(o, "frameRate").toNumber();
  lib->md5 = textOf(require(o, "md5"));
  const host::Value format = keyOf(o, "textureFormat");
  // A missing key, or any other value that converts to false, becomes "png", so after reading the
  // format is always set.
  lib->textureFormat = format.toBoolean() ? format.toString() : std::string("png");
  const host::Value namespaced = keyOf(o, "isNamespaced");
  // Only a real boolean true counts; a number or a string leaves the flag false.
  lib->isNamespaced = namespaced.isBoolean() && namespaced.toBoolean();
  const host::Value moviesList = require(o, "movies");
  for (const host::Value& m : elementsOf(moviesList)) lib->movies.push_back(MovieMold::fromJSON(m));
  const host::Value textureGroupsList = require(o, "textureGroups");
  for (const host::Value& g : elementsOf(textureGroupsList))
    lib->textureGroups.push_back(TextureGroupMold::fromJSON(g));
  return lib;
}

host::Ref<host::PlainObject> LibraryMold::toJSON(const host::Value&) const {
  auto o = host::make<host::PlainObject>();
  o->set("frameRate", frameRate);
  o->set("md5", md5 ? host::Value(*md5) : host::Value::null());
  auto movieList = host::make<host::Array>();
  for (const auto& m : movies) movieList->push(m->toJSON());
  o->set("movies", movieList);
  auto groupList = host::make<host::Array>();
  for (const auto& g : textureGroups) groupList->push(g->toJSON());
  o->set("textureGroups", groupList);
  o->set("isNamespaced", isNamespaced);
  return o;
}

host::Ref<TextureGroupMold> LibraryMold::bestTextureGroupForScaleFactor(int32_t scaleFactor) {
  if (textureGroups.empty()) return nullptr;
  // Reorders the member list itself, so later calls and toJSON see the sorted order. Stability
  // keeps groups of equal factor in their earlier order, and the backward scan then picks the last
  // of them.
  std::stable_sort(textureGroups.begin(), textureGroups.end(), [](const auto& a, const auto& b) {
    return compareInts(a->scaleFactor, b->scaleFactor) < 0;
  });
  // With factors 1, 2 and 4, a request for 3 returns 2; a request for 0 matches none and falls
  // through to the smallest, 1.
  for (auto it = textureGroups.rbegin(); it != textureGroups.rend(); ++it)
    if ((*it)->scaleFactor <= scaleFactor) return *it;
  return textureGroups.front();
}

}  // namespace reel::mold
