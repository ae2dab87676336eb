// Where a filter's output goes relative to the object it filters.
#pragma once

namespace engine::filters {

class FragmentFilterMode {
 public:
  // Only the filter output is drawn (the default of every filter).
  static constexpr const char* REPLACE = "replace";
  // The filter output first, then the object on top of it.
  static constexpr const char* BELOW = "below";
  // The object first, then the filter output on top of it.
  static constexpr const char* ABOVE = "above";

  // A holder of constants only: it cannot be instantiated.
  FragmentFilterMode() = delete;
};

}  // namespace engine::filters
