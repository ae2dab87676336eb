// The layout contract: a container hands its items, the space it offers and a record to fill
// to a layout, and reads back the size it needs. Layouts dispatch "change" when a property
// that affects the result changes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "host/geom/Point.h"
#include "widgets/core/IWidgetDisplayObject.h"
#include "widgets/layout/ViewPortBounds.h"

namespace widgets::layout {

// Display objects in order; a virtual layout allows null entries for items not created.
using ItemList = std::vector<host::Ref<engine::display::DisplayObject>>;

class ILayout : public virtual core::IWidgetEventDispatcher {
 public:
  virtual bool requiresLayoutOnScroll() const = 0;
  // Null bounds stand for a fresh ViewPortBounds; the result is filled, or made when null.
  virtual host::Ref<LayoutBoundsResult> layout(const ItemList& items,
                                               const ViewPortBounds* viewPortBounds = nullptr,
                                               LayoutBoundsResult* result = nullptr) = 0;
  virtual host::geom::Point getScrollPositionForIndex(int32_t index, const ItemList& items,
                                                      double x, double y, double width,
                                                      double height,
                                                      host::geom::Point* result = nullptr) = 0;
};

class IVirtualLayout : public virtual ILayout {
 public:
  virtual bool useVirtualLayout() const = 0;
  virtual void setUseVirtualLayout(bool value) = 0;
  virtual engine::display::DisplayObject* typicalItem() const = 0;
  virtual void setTypicalItem(const host::Ref<engine::display::DisplayObject>& value) = 0;
  virtual host::geom::Point measureViewPort(int32_t itemCount,
                                            const ViewPortBounds* viewPortBounds = nullptr,
                                            host::geom::Point* result = nullptr) = 0;
  virtual std::vector<int32_t> getVisibleIndicesAtScrollPosition(
      double scrollX, double scrollY, double width, double height, int32_t itemCount,
      std::vector<int32_t>* result = nullptr) = 0;
};

class IVariableVirtualLayout : public virtual IVirtualLayout {
 public:
  virtual bool hasVariableItemDimensions() const = 0;
  virtual void setHasVariableItemDimensions(bool value) = 0;
  virtual void resetVariableVirtualCache() = 0;
  virtual void resetVariableVirtualCacheAtIndex(int32_t index,
                                                engine::display::DisplayObject* item = nullptr) = 0;
  virtual void addToVariableVirtualCacheAtIndex(int32_t index,
                                                engine::display::DisplayObject* item = nullptr) = 0;
  virtual void removeFromVariableVirtualCacheAtIndex(int32_t index) = 0;
};

class ITrimmedVirtualLayout : public virtual IVirtualLayout {
 public:
  virtual int32_t beforeVirtualizedItemCount() const = 0;
  virtual void setBeforeVirtualizedItemCount(int32_t value) = 0;
  virtual int32_t afterVirtualizedItemCount() const = 0;
  virtual void setAfterVirtualizedItemCount(int32_t value) = 0;
};

}  // namespace widgets::layout
