// A native colour-matrix filter: four rows (red, green, blue, alpha) of five numbers (the
// factors of r, g, b and a, then an offset in channel units). Kept on a display object's
// filter list; the native list does not draw it.
#pragma once

#include <array>

#include "host/core/Array.h"
#include "host/filters/BitmapFilter.h"

namespace host::filters {

class ColorMatrixFilter : public BitmapFilter {
 public:
  // Null: the identity matrix.
  explicit ColorMatrixFilter(const Ref<Array>& matrix = nullptr);
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;
  Ref<BitmapFilter> clone() const override;

  // A new list of the 20 numbers on each read.
  Ref<Array> matrix() const;
  // Stores the list's numbers: elements past the 20th are ignored, missing ones read 0; null
  // stands for the identity.
  void setMatrix(const Ref<Array>& value);

  const std::array<double, 20>& values() const { return mMatrix; }

 private:
  std::array<double, 20> mMatrix{};
};

}  // namespace host::filters
