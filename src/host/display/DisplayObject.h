// The base of the native display list: the runtime's own display objects
// that sit on the native stage above the GPU surfaces (splash screens,
// overlays, the fatal-error screen). The host draws them in software over the
// last GPU frame.
//
// Ownership: a container holds its children by Ref; a child's parent is a
// plain pointer the container keeps valid. Every change that alters the
// picture tells the stage (see Stage::revision), so the host redraws the list
// only when it changed.
#pragma once

#include <string>
#include <vector>

#include "host/core/Array.h"
#include "host/core/Object.h"
#include "host/events/EventDispatcher.h"
#include "host/filters/BitmapFilter.h"
#include "host/geom/ColorTransform.h"
#include "host/geom/Matrix.h"
#include "host/geom/Rectangle.h"

namespace host::geom {
class Transform;
}

namespace host::display {

class DisplayObjectContainer;
class Stage;
class NativeCanvas;

class DisplayObject : public events::EventDispatcher {
 public:
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  const std::string& name() const { return mName; }
  void setName(std::string name) { mName = std::move(name); }

  double x() const { return mX; }
  void setX(double value);
  double y() const { return mY; }
  void setY(double value);
  double scaleX() const { return mScaleX; }
  void setScaleX(double value);
  double scaleY() const { return mScaleY; }
  void setScaleY(double value);
  // Degrees, clockwise; kept within (-180, 180].
  double rotation() const { return mRotation; }
  void setRotation(double value);
  // 0 to 1; values outside are kept but drawn clamped.
  double alpha() const { return mAlpha; }
  void setAlpha(double value);
  bool visible() const { return mVisible; }
  void setVisible(bool value);

  // The size of the bounds in the parent's space.
  virtual double width() const;
  virtual double height() const;
  // Writing a size scales the object so its bounds in the parent's space take that size (the
  // rotation left aside); an object without content keeps its scale.
  void setWidth(double value);
  void setHeight(double value);

  // The object whose bounds clip this object's picture; null for none. A mask is not drawn
  // itself.
  const Ref<DisplayObject>& mask() const { return mMask; }
  void setMask(const Ref<DisplayObject>& value);

  // A new transform object on each read; its colorTransform reads copy and
  // writes store a copy. The colour transform is kept, not drawn.
  Ref<geom::Transform> transform();
  // internal: the kept colour transform (identity until one is written).
  const geom::ColorTransform& colorTransform() const;
  void setColorTransform(const geom::ColorTransform& value);

  // A new list holding copies of the object's filters on each read; a write stores copies of
  // the list's filters (null: none), so changing a filter after writing it changes nothing
  // until the list is written again. An element that is no bitmap filter fails with the
  // type-conversion error and leaves the list as it was. The filters are kept, not drawn.
  Ref<Array> filters() const;
  void setFilters(const Ref<Array>& value);

  DisplayObjectContainer* parent() const { return mParent; }
  // The stage this object is on; null while it is off the stage.
  Stage* stage() const;

  // The transform from this object's space to its parent's.
  geom::Matrix transformMatrix() const;
  // The bounds of the object's own content and its children, in the space of
  // `targetCoordinateSpace` (the object's own space when null).
  geom::Rectangle getBounds(const DisplayObject* targetCoordinateSpace = nullptr) const;

  // internal:
  EventDispatcher* propagationParent() const override;
  void setParent(DisplayObjectContainer* parent) { mParent = parent; }
  // The object's own content in its own space (children excluded); empty by default.
  virtual geom::Rectangle contentBounds() const { return {}; }
  // Draws the object's own content; `toCanvas` maps its space onto the canvas.
  virtual void drawContent(NativeCanvas& canvas, const geom::Matrix& toCanvas, double alpha) const;
  // The transform from this object's space to the stage's (or the top container's).
  geom::Matrix concatenatedMatrix() const;
  // While its parent sends the removal events.
  bool isLeaving() const { return mLeaving; }
  void setLeaving(bool value) { mLeaving = value; }
  // Serves as another object's mask.
  bool isMask() const { return mMaskUses > 0; }

 protected:
  DisplayObject() = default;
  // The picture changed: the stage redraws the native list.
  void invalidate() const;

 private:
  std::string mName;
  double mX = 0, mY = 0, mScaleX = 1, mScaleY = 1, mRotation = 0, mAlpha = 1;
  bool mVisible = true;
  bool mLeaving = false;
  int mMaskUses = 0;
  DisplayObjectContainer* mParent = nullptr;
  Ref<DisplayObject> mMask;
  Ref<geom::ColorTransform> mColorTransform;  // null: identity
  std::vector<Ref<filters::BitmapFilter>> mFilters;
};

}  // namespace host::display
