// Values read back in the object encoding may hold themselves (a damaged or edited save file can
// hold any shape), and reference counting never frees a list or map that holds itself. A holder
// that lets go of such values (the local store replacing or removing one) hands each to a
// DroppedValues: the lists and maps of the value that nothing else reaches are emptied, so they
// free, and whatever another holder still reaches stays whole. A value part of whose cycle is
// still held elsewhere (by the caller that replaced it, for a moment) waits and is tried again at
// each later drop. A value without a cycle is never kept.
#pragma once

#include <cstddef>
#include <vector>

#include "host/core/Value.h"

namespace host::utils {

class DroppedValues {
 public:
  DroppedValues() = default;
  DroppedValues(const DroppedValues&) = delete;
  DroppedValues& operator=(const DroppedValues&) = delete;
  // Lets the waiting values go (see releaseAll).
  ~DroppedValues();

  // `value` was just let go of by its holder and is held now by the caller's `value` alone.
  void drop(const Value& value);
  // The values waiting for another holder to let go.
  size_t waiting() const { return mWaiting.size(); }
  // Empties every list and map of the waiting values, whoever holds them: for the end of a run.
  void releaseAll();

 private:
  std::vector<Value> mWaiting;
};

}  // namespace host::utils
