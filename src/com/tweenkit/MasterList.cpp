/*
 * Keeps a list of tweens for each target in a vector of entries, with a hash index from the target
 * to its entry's position. An erased target leaves the index at once, but its entry stays as a
 * dead slot so that the other positions hold, until compact() closes the gaps. New entries go at
 * the end, which gives targets() its order.
 */
#include "com/tweenkit/MasterList.h"

#include <algorithm>
#include <string>

#include "com/tweenkit/BasicTween.h"
#include "host/core/Function.h"

namespace com::tweenkit {

// Must agree with KeyEqual: equal keys need equal hashes. The three numeric types therefore hash
// through one double, so an Int 3 and a Number 3 meet.
size_t MasterList::KeyHash::operator()(const Key& k) const noexcept {
  const host::Value& v = k.value;
  switch (v.type()) {
    case host::ValueType::Object:
      return std::hash<const void*>()(v.objectPointer());
    case host::ValueType::Function:
      return v.toFunction().hash();
    case host::ValueType::String:
      return std::hash<std::string>()(*v.stringPointer());
    case host::ValueType::Int:
    case host::ValueType::Uint:
    case host::ValueType::Number: {
      const double d = v.toNumber();
      return std::hash<double>()(d == 0 ? 0.0 : d);  // 0 and -0 are one key
    }
    default:
      return static_cast<size_t>(v.type());
  }
}

bool MasterList::KeyEqual::operator()(const Key& a, const Key& b) const noexcept {
  return host::strictEquals(a.value, b.value);
}

MasterList::List* MasterList::find(const host::Value& target) {
  auto it = mIndex.find(Key{target});
  return it == mIndex.end() ? nullptr : &mEntries[it->second].tweens;
}

MasterList::List& MasterList::listFor(const host::Value& target) {
  // The new entry's position is the vector's size before the push, so it is recorded first.
  auto [it, inserted] = mIndex.try_emplace(Key{target}, mEntries.size());
  if (inserted) mEntries.push_back(Entry{target, {}, true});
  return mEntries[it->second].tweens;
}

void MasterList::erase(const host::Value& target) {
  auto it = mIndex.find(Key{target});
  if (it == mIndex.end()) return;
  Entry& entry = mEntries[it->second];
  mIndex.erase(it);
  entry.alive = false;
  // Moved out before release: a tween freed here may run code that reaches
  // this list again.
  List dropped = std::move(entry.tweens);
  entry.tweens.clear();
  host::Value key = std::move(entry.target);
  entry.target = host::Value();
  // Dead slots are tolerated until they pass 64 and outnumber the live ones: 65 dead with 64 live
  // compacts, with 65 live it waits. The moved-out tweens and key are released at return, once the
  // entries are consistent again.
  if (++mErased > 64 && mErased > mIndex.size()) compact();
}

std::vector<host::Value> MasterList::targets() const {
  std::vector<host::Value> result;
  result.reserve(mIndex.size());
  for (const Entry& e : mEntries) {
    if (e.alive) result.push_back(e.target);
  }
  return result;
}

MasterList::MasterList() {
  mSpareEmptied.reserve(64);
  mSpareDropped.reserve(64);
}

void MasterList::purge() {
  // The lists of an earlier purge, storage kept; a purge run from a tween freed below finds them
  // taken and makes its own.
  std::vector<host::Value> emptied = std::move(mSpareEmptied);
  std::vector<host::Ref<BasicTween>> dropped = std::move(mSpareDropped);  // released after the walk
  for (Entry& e : mEntries) {
    if (!e.alive) continue;
    // Backwards, so erasing at i shifts only tweens already checked.
    for (size_t i = e.tweens.size(); i-- > 0;) {
      if (e.tweens[i]->gc) {
        dropped.push_back(std::move(e.tweens[i]));
        e.tweens.erase(e.tweens.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    if (e.tweens.empty()) emptied.push_back(e.target);
  }
  // Goes by target, not by position, because erase() may compact and move the entries.
  for (const host::Value& target : emptied) erase(target);
  if (mErased > 0) compact();
  emptied.clear();
  dropped.clear();
  mSpareEmptied = std::move(emptied);
  mSpareDropped = std::move(dropped);
}

void MasterList::compact() {
  // The live entries close up in place, in their order; each moved one's index follows it.
  size_t to = 0;
  for (size_t from = 0; from < mEntries.size(); ++from) {
    if (!mEntries[from].alive) continue;
    if (to != from) {
      mEntries[to] = std::move(mEntries[from]);
      // With a live entry at 0, a dead one at 1 and a live one at 2, the last moves to 1 and its
      // index changes from 2 to 1.
      mIndex.find(Key{mEntries[to].target})->second = to;
    }
    ++to;
  }
  mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(to), mEntries.end());
  mErased = 0;
}

void MasterList::clear() {
  // The tweens are freed at return, so code they run finds an empty list.
  std::vector<Entry> entries = std::move(mEntries);
  mEntries.clear();
  mIndex.clear();
  mErased = 0;
}

}  // namespace com::tweenkit
