// A scrolling container whose ordinary child operations reach its scrolled content, and whose
// own display children (view port, scroll bars, background) are reached as raw children.
#pragma once

#include <functional>
#include <string_view>

#include "host/core/Object.h"
#include "widgets/core/IWidgetControl.h"

namespace engine::display {
class DisplayObject;
}

namespace widgets::controls {

class IScrollContainer : public virtual core::IWidgetControl {
 public:
  using DisplayObjectRef = host::Ref<engine::display::DisplayObject>;
  using CompareFunction =
      std::function<double(engine::display::DisplayObject* a, engine::display::DisplayObject* b)>;

  virtual int numRawChildren() const = 0;
  virtual DisplayObjectRef getRawChildByName(std::string_view name) const = 0;
  virtual int getRawChildIndex(const DisplayObjectRef& child) const = 0;
  virtual void setRawChildIndex(const DisplayObjectRef& child, int index) = 0;
  virtual DisplayObjectRef addRawChild(const DisplayObjectRef& child) = 0;
  virtual DisplayObjectRef addRawChildAt(const DisplayObjectRef& child, int index) = 0;
  virtual DisplayObjectRef removeRawChild(const DisplayObjectRef& child, bool dispose = false) = 0;
  virtual DisplayObjectRef removeRawChildAt(int index, bool dispose = false) = 0;
  virtual void swapRawChildren(const DisplayObjectRef& child1, const DisplayObjectRef& child2) = 0;
  virtual void swapRawChildrenAt(int index1, int index2) = 0;
  virtual void sortRawChildren(const CompareFunction& compareFunction) = 0;
};

}  // namespace widgets::controls
