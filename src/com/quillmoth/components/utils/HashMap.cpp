#include "com/quillmoth/components/utils/HashMap.h"

#include "host/core/PlainObject.h"

namespace com::quillmoth::components::utils {

HashMap::HashMap() : _map(host::make<Dictionary>()) {}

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
  if (!inner.isObject()) return out;
  host::Object* m = inner.toObject().get();
  if (auto* dict = dynamic_cast<Dictionary*>(m)) {
    for (const auto& e : dict->entries()) out->put(e.first, e.second);
  } else if (auto* po = dynamic_cast<host::PlainObject*>(m)) {
    for (const auto& k : po->keys()) out->put(host::Value(k), po->get(k));
  }
  return out;
}

}  // namespace com::quillmoth::components::utils
