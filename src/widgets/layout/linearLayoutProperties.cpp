/*
 * Fills a class's property table with the accessors that the row and the column layout have in
 * common, so that both expose them under the same names. A property added to LinearLayout is
 * reachable by name only once it is entered here or in the table of the concrete class.
 */
#include "widgets/layout/linearLayoutProperties.h"

#include "widgets/layout/LinearLayout.h"

namespace widgets::layout {

void addLinearLayoutProperties(host::PropertyTable& t) {
  using L = LinearLayout;
  t.add("gap", &L::gap, &L::setGap);
  t.add("firstGap", &L::firstGap, &L::setFirstGap);
  t.add("lastGap", &L::lastGap, &L::setLastGap);
  // The getter returns the top padding alone: with paddingTop 4 and paddingLeft 10 it reads 4.
  t.add("padding", &L::padding, &L::setPadding);
  t.add("paddingTop", &L::paddingTop, &L::setPaddingTop);
  t.add("paddingRight", &L::paddingRight, &L::setPaddingRight);
  t.add("paddingBottom", &L::paddingBottom, &L::setPaddingBottom);
  t.add("paddingLeft", &L::paddingLeft, &L::setPaddingLeft);
  t.add("verticalAlign", &L::verticalAlign, &L::setVerticalAlign);
  t.add("horizontalAlign", &L::horizontalAlign, &L::setHorizontalAlign);
  t.add("useVirtualLayout", &L::useVirtualLayout, &L::setUseVirtualLayout);
  t.add("hasVariableItemDimensions", &L::hasVariableItemDimensions,
        &L::setHasVariableItemDimensions);
  t.add("manageVisibility", &L::manageVisibility, &L::setManageVisibility);
  t.add("beforeVirtualizedItemCount", &L::beforeVirtualizedItemCount,
        &L::setBeforeVirtualizedItemCount);
  t.add("afterVirtualizedItemCount", &L::afterVirtualizedItemCount,
        &L::setAfterVirtualizedItemCount);
  t.add("typicalItem", &L::typicalItem, &L::setTypicalItem);
  t.add("resetTypicalItemDimensionsOnMeasure", &L::resetTypicalItemDimensionsOnMeasure,
        &L::setResetTypicalItemDimensionsOnMeasure);
  t.add("typicalItemWidth", &L::typicalItemWidth, &L::setTypicalItemWidth);
  t.add("typicalItemHeight", &L::typicalItemHeight, &L::setTypicalItemHeight);
  // Entered without a setter because the value is derived: true when either manageVisibility or
  // useVirtualLayout is on.
  t.add("requiresLayoutOnScroll", &L::requiresLayoutOnScroll);
}

}  // namespace widgets::layout
