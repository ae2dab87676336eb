// A keyed map over a dictionary, used for the player's formation and task
// maps, including maps rebuilt from values read back from the local store.
// By name its one property "map" reads as a plain map of the entries (keys by
// their text) and takes a dictionary or a plain map, so the store writes a
// HashMap as {map: {key: value, …}} and changeToHashMap rebuilds it.
#pragma once

#include "com/quillmoth/components/utils/Dictionary.h"
#include "host/core/Array.h"
#include "host/core/Object.h"
#include "host/core/Value.h"

namespace com::quillmoth::components::utils {

class HashMap : public host::Object {
 public:
  HashMap();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The underlying dictionary itself; setMap replaces it (null leaves an
  // empty one, so the map stays usable).
  const host::Ref<Dictionary>& map() const { return _map; }
  void setMap(const host::Ref<Dictionary>& value);

  void put(const host::Value& key, const host::Value& value);
  void remove(const host::Value& key);
  // True when the value under key is neither null nor undefined.
  bool containsKey(const host::Value& key) const;
  // undefined when absent.
  host::Value getValue(const host::Value& key) const;
  // Same order as getKeys.
  host::Ref<host::Array> getValues() const;
  host::Ref<host::Array> getKeys() const;
  int32_t getLength() const;

  // A stored map back as a HashMap: null for null, for a non-object and for an
  // object without an own "map"; the HashMap itself unless isClone; otherwise
  // a new map with every key of obj.map (a dictionary or a plain object), keys
  // and values copied by reference.
  static host::Ref<HashMap> changeToHashMap(const host::Value& obj, bool isClone);

 private:
  host::Ref<Dictionary> _map;
};

}  // namespace com::quillmoth::components::utils
