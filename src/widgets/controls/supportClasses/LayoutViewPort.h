// The layout group a scroll container scrolls. It measures every child, those left of or above
// its origin included (they move the content origin, `contentX` and `contentY`, below 0), and
// keeps the content size within the visible limits. Its own width and height are the content
// size; the visible size is what the scroller imposes, or the content size while it imposes
// none. Scroll positions reach it only for a layout object to use.
#pragma once

#include "widgets/controls/LayoutGroup.h"
#include "widgets/controls/supportClasses/IViewPort.h"

namespace widgets::controls::supportClasses {

class LayoutViewPort : public LayoutGroup, public virtual IViewPort {
 public:
  LayoutViewPort();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  double minVisibleWidth() const override { return _minVisibleWidth; }
  // NaN throws ArgumentError "minVisibleWidth cannot be NaN" (likewise for the other limits).
  void setMinVisibleWidth(double value) override;
  double maxVisibleWidth() const override { return _maxVisibleWidth; }
  void setMaxVisibleWidth(double value) override;
  double visibleWidth() const override;
  // NaN: measure.
  void setVisibleWidth(double value) override;
  double minVisibleHeight() const override { return _minVisibleHeight; }
  void setMinVisibleHeight(double value) override;
  double maxVisibleHeight() const override { return _maxVisibleHeight; }
  void setMaxVisibleHeight(double value) override;
  double visibleHeight() const override;
  void setVisibleHeight(double value) override;
  double contentX() const override { return _contentX; }
  double contentY() const override { return _contentY; }
  // A tenth of the smaller of the actual width and height.
  double horizontalScrollStep() const override;
  double verticalScrollStep() const override;
  double horizontalScrollPosition() const override { return _horizontalScrollPosition; }
  void setHorizontalScrollPosition(double value) override;
  double verticalScrollPosition() const override { return _verticalScrollPosition; }
  void setVerticalScrollPosition(double value) override;

 protected:
  void draw() override;
  void refreshViewPortBounds() override;
  void handleManualLayout() override;

 private:
  void setLimit(double& field, double value, const char* nanError);
  void setExplicitVisible(double& field, double value);
  void setScrollPosition(double& field, double value);

  double _minVisibleWidth = 0;
  double _maxVisibleWidth;
  double _explicitVisibleWidth;
  double _actualVisibleWidth = 0;
  double _minVisibleHeight = 0;
  double _maxVisibleHeight;
  double _explicitVisibleHeight;
  double _actualVisibleHeight = 0;
  double _contentX = 0;
  double _contentY = 0;
  double _horizontalScrollPosition = 0;
  double _verticalScrollPosition = 0;
};

}  // namespace widgets::controls::supportClasses
