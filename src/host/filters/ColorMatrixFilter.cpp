/*
 * Keeps the matrix as 20 plain numbers and converts to and from a script-style list at the edges.
 * Constructor, property writes and clone all go through setMatrix, so one place decides how null
 * and short lists are read.
 */
#include "host/filters/ColorMatrixFilter.h"

#include "host/core/ClassInfo.h"

namespace host::filters {

ColorMatrixFilter::ColorMatrixFilter(const Ref<Array>& matrix) { setMatrix(matrix); }

const ClassInfo& ColorMatrixFilter::staticClassInfo() {
  static const ClassInfo info("host.filters::ColorMatrixFilter", &BitmapFilter::staticClassInfo(),
                              ClassKind::Sealed, [](PropertyTable& t) {
                                t.add("matrix", &ColorMatrixFilter::matrix,
                                      &ColorMatrixFilter::setMatrix);
                              });
  return info;
}
const ClassInfo& ColorMatrixFilter::classInfo() const { return staticClassInfo(); }

Ref<BitmapFilter> ColorMatrixFilter::clone() const { return make<ColorMatrixFilter>(matrix()); }

// Changing the returned list does not change the filter; it has to be written back with setMatrix.
Ref<Array> ColorMatrixFilter::matrix() const {
  auto list = make<Array>();
  for (double v : mMatrix) list->push(Value(v));
  return list;
}

void ColorMatrixFilter::setMatrix(const Ref<Array>& value) {
  if (!value) {
    // The ones stand at 0, 6, 12 and 18, where each row meets its own channel (row * 5 + row).
    mMatrix = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    return;
  }
  // A short list is not completed from the identity: three numbers leave the other 17 at 0.
  for (uint32_t i = 0; i < mMatrix.size(); ++i)
    mMatrix[i] = i < value->length() ? value->at(i).toNumber() : 0;
}

}  // namespace host::filters
