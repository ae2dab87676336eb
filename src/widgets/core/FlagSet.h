// A control's raised invalidation flags. A name stays in the set's storage once it was first
// raised, so lowering and raising it again (every frame, while a control scrolls or animates)
// allocates nothing. A control raises only a handful of names, so a linear search is the
// fastest look-up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace widgets::core {

class FlagSet {
 public:
  struct Entry {
    std::string name;
    bool raised = false;
  };

  void raise(std::string_view name);
  void lower(std::string_view name);
  bool has(std::string_view name) const;
  bool empty() const { return _raisedCount == 0; }
  // Lowers every name; the names stay stored.
  void clear();
  // Every name ever raised, with its state; read `raised` to walk only the raised ones.
  const std::vector<Entry>& entries() const { return _names; }

 private:
  std::vector<Entry> _names;
  int _raisedCount = 0;
};

}  // namespace widgets::core
