/*
 * Keeps a count of raised names in step with the stored entries, so empty() needs no search.
 */
#include "widgets/core/FlagSet.h"

namespace widgets::core {

void FlagSet::raise(std::string_view name) {
  for (Entry& e : _names) {
    if (e.name != name) continue;
    // Only a real change counts: raising "size" twice leaves the count at 1, and one lower brings
    // it to 0.
    if (!e.raised) {
      e.raised = true;
      ++_raisedCount;
    }
    return;
  }
  _names.push_back(Entry{std::string(name), true});
  ++_raisedCount;
}

void FlagSet::lower(std::string_view name) {
  for (Entry& e : _names) {
    if (e.name != name) continue;
    if (e.raised) {
      e.raised = false;
      --_raisedCount;
    }
    return;
  }
}

bool FlagSet::has(std::string_view name) const {
  for (const Entry& e : _names)
    if (e.raised && e.name == name) return true;
  return false;
}

void FlagSet::clear() {
  for (Entry& e : _names) e.raised = false;
  _raisedCount = 0;
}

}  // namespace widgets::core
