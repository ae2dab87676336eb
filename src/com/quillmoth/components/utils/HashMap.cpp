#include "com/quillmoth/components/utils/HashMap.h"

#include "host/core/ClassInfo.h"
#include "host/core/PlainObject.h"

namespace com::quillmoth::components::utils {

namespace {

// The entries as a plain map, keys by their text: what "map" reads by name, so
// that the store writes a keyed map with its entries.
host::Value entriesAsPlainMap(const Dictionary& dict) {
  auto out = host::make<host::PlainObject>();
  for (const auto& e : dict.entries()) out->set(e.first.toString(), e.second);
  return host::Value(out);
}

// A dictionary itself, or a plain map's entries (as the store gives them back).
host::Ref<Dictionary> dictionaryFrom(const host::Value& v) {
  auto dict = host::make<Dictionary>();
  if (!v.isObject()) return dict;
  host::Object* o = v.toObject().get();
  if (auto* d = dynamic_cast<Dictionary*>(o)) return host::Ref<Dictionary>(d);
  if (auto* po = dynamic_cast<host::PlainObject*>(o)) {
    for (const auto& k : po->keys()) dict->set(host::Value(k), po->get(k));
  }
  return dict;
}

}  // namespace

HashMap::HashMap() : _map(host::make<Dictionary>()) {}

const host::ClassInfo& HashMap::staticClassInfo() {
  static const host::ClassInfo info(
      "com.quillmoth.components.utils::HashMap", &host::Object::staticClassInfo(),
      host::ClassKind::Sealed, [](host::PropertyTable& t) {
        t.add(host::Property{"map", host::PropertyType::Object,
                             [](const host::Object& o) {
                               return entriesAsPlainMap(*static_cast<const HashMap&>(o).map());
                             },
                             [](host::Object& o, const host::Value& v) {
                               static_cast<HashMap&>(o).setMap(dictionaryFrom(v));
                             }});
      });
  return info;
}
const host::ClassInfo& HashMap::classInfo() const { return staticClassInfo(); }

void HashMap::setMap(const host::Ref<Dictionary>& value) {
  _map = value ? value : host::make<Dictionary>();
}

void HashMap::put(const host::Value& key, const host::Value& value) { _map->set(key, value); }

void HashMap::remove(const host::Value& key) { _map->remove(key); }

bool HashMap::containsKey(const host::Value& key) const { return !_map->get(key).isNullish(); }

host::Value HashMap::getValue(const host::Value& key) const { return _map->get(key); }

host::Ref<host::Array> HashMap::getValues() const {
  auto out = host::make<host::Array>();
  for (const auto& e : _map->entries()) out->push(e.second);
  return out;
}

host::Ref<host::Array> HashMap::getKeys() const {
  auto out = host::make<host::Array>();
  for (const auto& e : _map->entries()) out->push(e.first);
  return out;
}

int32_t HashMap::getLength() const { return static_cast<int32_t>(_map->size()); }

host::Ref<HashMap> HashMap::changeToHashMap(const host::Value& obj, bool isClone) {
  if (!obj.isObject()) return nullptr;
  host::Object* o = obj.toObject().get();
  if (!o) return nullptr;
  if (auto* hm = dynamic_cast<HashMap*>(o)) {
    if (!isClone) return host::Ref<HashMap>(hm);
    auto out = host::make<HashMap>();
    for (const auto& e : hm->map()->entries()) out->put(e.first, e.second);
    return out;
  }
  // A map read back from the store: a plain object whose own "map" holds the
  // entries, by now a plain object of its own.
  auto* plain = dynamic_cast<host::PlainObject*>(o);
  if (!plain || !plain->has("map")) return nullptr;
  auto out = host::make<HashMap>();
  host::Value inner = plain->get("map");
  const host::Ref<Dictionary> entries = dictionaryFrom(inner);
  for (const auto& e : entries->entries()) out->put(e.first, e.second);
  return out;
}

}  // namespace com::quillmoth::components::utils
