// The row and the column layout share this implementation, written along one axis ("along":
// the direction items follow each other) and across it. HorizontalLayout runs it with x and
// width along, VerticalLayout with y and height along; the public classes only name the
// properties.
//
// Items are placed from the start padding with a gap after each (firstGap after the first,
// lastGap before the last when set), aligned along and across, sized by percentages of their
// layout data or distributed evenly. Virtual layouts stand in for missing items with a typical
// item or a cache of measured sizes.
//
// Sizes that are not numbers (a missing explicit size handed on for re-measuring) are written
// only into controls, which measure again; a plain display object would take them as its scale.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "widgets/layout/ILayout.h"

namespace widgets::layout {

class LinearLayout : public engine::events::EventDispatcher,
                     public virtual IVariableVirtualLayout,
                     public virtual ITrimmedVirtualLayout {
 public:
  virtual double gap() const { return _gap; }
  virtual void setGap(double value) { change(_gap, value); }
  virtual double firstGap() const { return _firstGap; }
  virtual void setFirstGap(double value) { change(_firstGap, value); }
  virtual double lastGap() const { return _lastGap; }
  virtual void setLastGap(double value) { change(_lastGap, value); }
  virtual double padding() const { return _paddingTop; }
  virtual void setPadding(double value);
  virtual double paddingTop() const { return _paddingTop; }
  virtual void setPaddingTop(double value) { change(_paddingTop, value); }
  virtual double paddingRight() const { return _paddingRight; }
  virtual void setPaddingRight(double value) { change(_paddingRight, value); }
  virtual double paddingBottom() const { return _paddingBottom; }
  virtual void setPaddingBottom(double value) { change(_paddingBottom, value); }
  virtual double paddingLeft() const { return _paddingLeft; }
  virtual void setPaddingLeft(double value) { change(_paddingLeft, value); }
  virtual const std::string& verticalAlign() const { return _verticalAlign; }
  virtual void setVerticalAlign(const std::string& value) { change(_verticalAlign, value); }
  virtual const std::string& horizontalAlign() const { return _horizontalAlign; }
  virtual void setHorizontalAlign(const std::string& value) { change(_horizontalAlign, value); }
  bool useVirtualLayout() const override { return _useVirtualLayout; }
  void setUseVirtualLayout(bool value) override { change(_useVirtualLayout, value); }
  bool hasVariableItemDimensions() const override { return _hasVariableItemDimensions; }
  void setHasVariableItemDimensions(bool value) override {
    change(_hasVariableItemDimensions, value);
  }
  virtual bool manageVisibility() const { return _manageVisibility; }
  virtual void setManageVisibility(bool value) { change(_manageVisibility, value); }
  int32_t beforeVirtualizedItemCount() const override { return _before; }
  void setBeforeVirtualizedItemCount(int32_t value) override { change(_before, value); }
  int32_t afterVirtualizedItemCount() const override { return _after; }
  void setAfterVirtualizedItemCount(int32_t value) override { change(_after, value); }
  engine::display::DisplayObject* typicalItem() const override { return _typicalItem.get(); }
  void setTypicalItem(const host::Ref<engine::display::DisplayObject>& value) override;
  virtual bool resetTypicalItemDimensionsOnMeasure() const { return _resetTypical; }
  virtual void setResetTypicalItemDimensionsOnMeasure(bool value) { change(_resetTypical, value); }
  virtual double typicalItemWidth() const { return _typicalItemWidth; }
  virtual void setTypicalItemWidth(double value) { change(_typicalItemWidth, value); }
  virtual double typicalItemHeight() const { return _typicalItemHeight; }
  virtual void setTypicalItemHeight(double value) { change(_typicalItemHeight, value); }
  bool requiresLayoutOnScroll() const override { return _manageVisibility || _useVirtualLayout; }

  host::Ref<LayoutBoundsResult> layout(const ItemList& items,
                                       const ViewPortBounds* viewPortBounds = nullptr,
                                       LayoutBoundsResult* result = nullptr) override;
  // IllegalOperationError unless virtual.
  host::geom::Point measureViewPort(int32_t itemCount,
                                    const ViewPortBounds* viewPortBounds = nullptr,
                                    host::geom::Point* result = nullptr) override;
  void resetVariableVirtualCache() override { _sizeCache.clear(); }
  void resetVariableVirtualCacheAtIndex(int32_t index,
                                        engine::display::DisplayObject* item = nullptr) override;
  void addToVariableVirtualCacheAtIndex(int32_t index,
                                        engine::display::DisplayObject* item = nullptr) override;
  void removeFromVariableVirtualCacheAtIndex(int32_t index) override;
  // IllegalOperationError unless virtual.
  std::vector<int32_t> getVisibleIndicesAtScrollPosition(
      double scrollX, double scrollY, double width, double height, int32_t itemCount,
      std::vector<int32_t>* result = nullptr) override;
  host::geom::Point getScrollPositionForIndex(int32_t index, const ItemList& items, double x,
                                              double y, double width, double height,
                                              host::geom::Point* result = nullptr) override;

 protected:
  explicit LinearLayout(bool vertical);

  // Measures or sizes the items before the pass (across: the justified size; along: the
  // distributed size).
  virtual void validateItems(const ItemList& items, double justifyAcross, double distributedAlong);
  virtual void prepareTypicalItem(double justifyAcross);
  virtual double calculateDistributedSize(const ItemList& items, double explicitAlong,
                                          double minAlong, double maxAlong);
  virtual void applyPercentSizes(const ItemList& items, double explicitAlong, double minAlong,
                                 double maxAlong);

  bool _distribute = false;
  std::string _scrollPositionAlign;

 private:
  template <class T>
  void change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    dispatchEventWith("change");
  }
  // The axis: along is x/width for a row, y/height for a column.
  double along(const engine::display::DisplayObject& o) const;
  double across(const engine::display::DisplayObject& o) const;
  void setAlong(engine::display::DisplayObject& o, double value) const;
  void setAcross(engine::display::DisplayObject& o, double value) const;
  double position(const engine::display::DisplayObject& o) const;
  void setPosition(engine::display::DisplayObject& o, double value) const;
  double pivotAlong(const engine::display::DisplayObject& o) const;
  double pivotAcross(const engine::display::DisplayObject& o) const;
  void setCrossPosition(engine::display::DisplayObject& o, double value) const;
  double padStart() const { return _vertical ? _paddingTop : _paddingLeft; }
  double padEnd() const { return _vertical ? _paddingBottom : _paddingRight; }
  double padCrossStart() const { return _vertical ? _paddingLeft : _paddingTop; }
  double padCrossEnd() const { return _vertical ? _paddingRight : _paddingBottom; }
  const std::string& alongAlign() const { return _vertical ? _verticalAlign : _horizontalAlign; }
  const std::string& crossAlign() const { return _vertical ? _horizontalAlign : _verticalAlign; }
  bool alongEnd() const;
  bool alongMiddle() const;
  bool crossJustify() const { return crossAlign() == "justify"; }
  // The percentages of the item's layout data of this layout's kind; NaN without.
  double percentAlong(const engine::display::DisplayObject& o) const;
  double percentAcross(const engine::display::DisplayObject& o) const;
  double gapAfter(int64_t k, int64_t n) const;
  double cachedSize(int64_t index) const;
  void cacheSize(int64_t index, double value);
  // Writes width then height, each only when given (not empty); a size that is not a number
  // only into a control.
  void setSizes(engine::display::DisplayObject& o, const double* width, const double* height) const;
  double typicalAlong() const;
  double typicalAcross() const;

  bool _vertical;
  double _gap = 0;
  double _firstGap = std::numeric_limits<double>::quiet_NaN();
  double _lastGap = std::numeric_limits<double>::quiet_NaN();
  double _paddingTop = 0;
  double _paddingRight = 0;
  double _paddingBottom = 0;
  double _paddingLeft = 0;
  std::string _verticalAlign = "top";
  std::string _horizontalAlign = "left";
  bool _useVirtualLayout = true;
  bool _hasVariableItemDimensions = false;
  bool _manageVisibility = false;
  int32_t _before = 0;
  int32_t _after = 0;
  host::Ref<engine::display::DisplayObject> _typicalItem;
  bool _resetTypical = false;
  double _typicalItemWidth = std::numeric_limits<double>::quiet_NaN();
  double _typicalItemHeight = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> _sizeCache;
  std::vector<host::Ref<engine::display::DisplayObject>> _discoveredItemsCache;
  // Set by validateItems of the pass under way when it met only plain items (no layout data,
  // no validation, no control) and wrote no size: the percentage sharing then has nothing to
  // share, and no item runs code of its own while the pass places it.
  bool _passItemsPlain = false;
  // Set with it when every item met was quiet (see ItemInterfaces) as well.
  bool _passItemsQuiet = false;
};

}  // namespace widgets::layout
