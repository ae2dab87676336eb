// For each target, the tweens made for it, oldest first. Keys are the
// targets' identities (objects and functions by identity, other values by
// strict equality) and are held strongly; targets are enumerated in the
// order they first got a list.
#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "host/core/Value.h"

namespace com::tweenkit {

class BasicTween;

class MasterList {
 public:
  using List = std::vector<host::Ref<BasicTween>>;

  // The purge's lists start with room for a busy frame's finished tweens.
  MasterList();

  // The target's list, or null when it has none. The pointer is valid until
  // the next call that adds a target or purges.
  List* find(const host::Value& target);
  // The target's list, made empty when it has none.
  List& listFor(const host::Value& target);
  void erase(const host::Value& target);
  bool empty() const { return mIndex.empty(); }
  size_t size() const { return mIndex.size(); }
  // The targets with a list, in enumeration order.
  std::vector<host::Value> targets() const;
  // Drops every disabled tween; a target left with none loses its list.
  void purge();
  void clear();

 private:
  struct Key {
    host::Value value;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const noexcept;
  };
  struct KeyEqual {
    bool operator()(const Key& a, const Key& b) const noexcept;
  };
  struct Entry {
    host::Value target;  // undefined once erased
    List tweens;
    bool alive = true;
  };
  void compact();

  std::vector<Entry> mEntries;
  std::unordered_map<Key, size_t, KeyHash, KeyEqual> mIndex;
  size_t mErased = 0;
  std::vector<host::Value> mSpareEmptied;
  std::vector<host::Ref<BasicTween>> mSpareDropped;
};

}  // namespace com::tweenkit
