// The abstract base of every node of the display tree. It holds the object's 2D placement
// (position, pivot, scale, skew, rotation), opacity, visibility, touchability, blend-mode name,
// instance name, optional fragment filter and the link to its parent, builds its affine matrix
// on demand (cached until a placement property changes), converts matrices and points between
// any two objects of a tree, answers hit tests against its bounds, and keeps the stage's
// enter-frame registry in step with its "enterFrame" listeners. Subclasses supply the bounds
// and the drawing.
//
// Ownership: a container holds its children by Ref; `parent` is a plain back link that the
// container keeps valid. `dispose` releases the filter and every listener; memory goes with
// the last Ref. Placement properties are reachable by name ("x", "alpha", ...) through the
// virtual setters.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/events/EventDispatcher.h"
#include "host/core/Object.h"
#include "host/geom/Matrix.h"
#include "host/geom/Matrix3D.h"
#include "host/geom/Point.h"
#include "host/geom/Rectangle.h"
#include "host/geom/Vector3D.h"

namespace engine::core {
class RenderSupport;
}
namespace engine::events {
class TouchEvent;
}
namespace engine::filters {
class FragmentFilter;
}

namespace engine::display {

class DisplayObjectContainer;
class Stage;

class DisplayObject : public events::EventDispatcher {
 public:
  ~DisplayObject() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Disposes the filter, then removes every listener.
  virtual void dispose();
  // With a parent: the parent's removeChild(this, dispose); without one: disposes the object
  // when `dispose` is true.
  virtual void removeFromParent(bool dispose = false);

  // The matrix mapping this object's coordinates into targetSpace's; null means the space above
  // the topmost ancestor. Objects of different trees throw ArgumentError
  // "Object not connected to target".
  virtual host::geom::Matrix getTransformationMatrix(
      const DisplayObject* targetSpace, host::geom::Matrix* resultMatrix = nullptr) const;
  // Axis-aligned bounds in targetSpace.
  virtual host::geom::Rectangle getBounds(const DisplayObject* targetSpace,
                                          host::geom::Rectangle* resultRect = nullptr) const = 0;
  // The object hit at a point of its own space, or null. With forTouch, an invisible or
  // untouchable object is never hit.
  virtual host::Ref<DisplayObject> hitTest(const host::geom::Point& localPoint,
                                           bool forTouch = false);
  virtual host::geom::Point localToGlobal(const host::geom::Point& localPoint,
                                          host::geom::Point* resultPoint = nullptr) const;
  virtual host::geom::Point globalToLocal(const host::geom::Point& globalPoint,
                                          host::geom::Point* resultPoint = nullptr) const;
  // Draws the object; the parent has already applied its transformation and blend mode, and
  // parentAlpha is the product of the ancestors' alphas.
  virtual void render(core::RenderSupport& support, double parentAlpha) = 0;
  virtual bool hasVisibleArea() const;
  // Moves the pivot to an edge or the centre of the object's own bounds: "left", "center",
  // "right" and "top", "center", "bottom". Another name throws ArgumentError; pivotX is
  // already written when the vertical name is the bad one.
  virtual void alignPivot(std::string_view hAlign = "center", std::string_view vAlign = "center");
  virtual host::geom::Matrix3D getTransformationMatrix3D(
      const DisplayObject* targetSpace, host::geom::Matrix3D* resultMatrix = nullptr) const;
  // Both need the stage; without one they throw IllegalOperationError
  // "Object not connected to stage".
  virtual host::geom::Point local3DToGlobal(const host::geom::Vector3D& localPoint,
                                            host::geom::Point* resultPoint = nullptr) const;
  virtual host::geom::Vector3D globalToLocal3D(const host::geom::Point& globalPoint,
                                               host::geom::Vector3D* resultPoint = nullptr) const;

  // The cached matrix, rebuilt when a placement property changed.
  virtual const host::geom::Matrix& transformationMatrix() const;
  // Decomposes the matrix into position, scale, skew and rotation (pivot 0).
  virtual void setTransformationMatrix(const host::geom::Matrix& matrix);
  virtual const host::geom::Matrix3D& transformationMatrix3D() const;
  virtual bool is3D() const { return mIs3D; }
  virtual bool useHandCursor() const { return mUseHandCursor; }
  // The pointer shows a button cursor while a touch interacts with the object.
  virtual void setUseHandCursor(bool value);
  // getBounds(parent) into a new rectangle.
  virtual host::geom::Rectangle bounds() const;

  virtual double width() const;
  virtual void setWidth(double value);
  virtual double height() const;
  virtual void setHeight(double value);
  virtual double x() const { return mX; }
  virtual void setX(double value);
  virtual double y() const { return mY; }
  virtual void setY(double value);
  virtual double pivotX() const { return mPivotX; }
  virtual void setPivotX(double value);
  virtual double pivotY() const { return mPivotY; }
  virtual void setPivotY(double value);
  virtual double scaleX() const { return mScaleX; }
  virtual void setScaleX(double value);
  virtual double scaleY() const { return mScaleY; }
  virtual void setScaleY(double value);
  virtual double skewX() const { return mSkewX; }
  virtual void setSkewX(double value);
  virtual double skewY() const { return mSkewY; }
  virtual void setSkewY(double value);
  virtual double rotation() const { return mRotation; }
  virtual void setRotation(double value);
  virtual double alpha() const { return mAlpha; }
  virtual void setAlpha(double value);
  virtual bool visible() const { return mVisible; }
  virtual void setVisible(bool value) { mVisible = value; }
  virtual bool touchable() const { return mTouchable; }
  virtual void setTouchable(bool value) { mTouchable = value; }
  virtual const std::string& blendMode() const { return mBlendMode; }
  virtual void setBlendMode(std::string value) { mBlendMode = std::move(value); }
  // An empty name stands for "no name".
  virtual const std::string& name() const { return mName; }
  virtual void setName(std::string value) { mName = std::move(value); }
  virtual filters::FragmentFilter* filter() const { return mFilter.get(); }
  // The previous filter is not disposed.
  virtual void setFilter(const host::Ref<filters::FragmentFilter>& value);

  DisplayObjectContainer* parent() const { return mParent; }
  // The topmost ancestor (the object itself without a parent).
  DisplayObject* base() const;
  // The ancestor (or this object) whose parent is a Stage; null off the stage.
  DisplayObject* root() const;
  // `base` when that is a Stage, else null.
  Stage* stage() const;

  // Event registration keeps the stage's enter-frame registry in step; "removedFromStage" is
  // not delivered to an object that has no stage.
  void addEventListener(std::string_view type, const host::Function& listener) override;
  void removeEventListener(std::string_view type, const host::Function& listener) override;
  void removeEventListeners(std::string_view type = {}) override;
  void dispatchEvent(const host::Ref<events::Event>& event) override;

  // internal:
  events::EventDispatcher* bubbleParent() const override;
  // Called by containers only; refuses this object and its descendants.
  void setParent(DisplayObjectContainer* value);
  // Writes the parent link without the cycle check (the quick child operations check first).
  void setParentLink(DisplayObjectContainer* value) { mParent = value; }
  void setIs3D(bool value) { mIs3D = value; }
  // What the layout container holding this object resolved about it when it was added (its
  // interfaces, a record owned by the widgets library and shared by the object's class); null
  // outside such a container. The engine only stores it.
  const void* layoutInterfaces() const { return mLayoutInterfaces; }
  void setLayoutInterfaces(const void* value) { mLayoutInterfaces = value; }
  // Raw placement writes for code that re-places many pooled objects every frame: the values
  // go straight into the fields (skew as given, not reduced to -pi..pi) and the matrix is
  // marked for recomputation, which gives the same picture as the setters.
  void setPositionRaw(double x, double y) {
    mX = x;
    mY = y;
    mOrientationChanged = true;
  }
  void setScaleRaw(double scaleX, double scaleY) {
    mScaleX = scaleX;
    mScaleY = scaleY;
    mOrientationChanged = true;
  }
  void setSkewRaw(double skewX, double skewY) {
    mSkewX = skewX;
    mSkewY = skewY;
    mOrientationChanged = true;
  }

 protected:
  DisplayObject();

  // The scale when the object is neither rotated nor skewed (false otherwise), read from the
  // fields the matrix is built from: a subclass's size without building its bounds.
  bool axisAlignedScale(double& scaleX, double& scaleY) const {
    if (mRotation != 0.0 || mSkewX != 0.0 || mSkewY != 0.0) return false;
    scaleX = mScaleX;
    scaleY = mScaleY;
    return true;
  }

 private:
  static bool isEquivalent(double a, double b, double epsilon = 0.0001);
  static const DisplayObject* findCommonParent(const DisplayObject* object1,
                                               const DisplayObject* object2);
  void addEnterFrameListenerToStage();
  void removeEnterFrameListenerFromStage();
  void onTouch(events::TouchEvent* event);
  void setOrientation(double& field, double value);

  // What moving and drawing an object read every frame comes first and together (the
  // placement, its flags, the cached matrix, the blend mode and filter), so that a frame over
  // many objects loads as few cache lines of each as it can; the rest follows.
  double mX = 0;
  double mY = 0;
  double mPivotX = 0;
  double mPivotY = 0;
  double mScaleX = 1;
  double mScaleY = 1;
  double mSkewX = 0;
  double mSkewY = 0;
  double mRotation = 0;
  double mAlpha = 1;
  bool mVisible = true;
  bool mTouchable = true;
  mutable bool mOrientationChanged = false;
  bool mIs3D = false;
  bool mUseHandCursor = false;
  mutable host::geom::Matrix mTransformationMatrix;
  std::string mBlendMode = "auto";
  host::Ref<filters::FragmentFilter> mFilter;
  const void* mLayoutInterfaces = nullptr;  // set and read by the layouts only
  DisplayObjectContainer* mParent = nullptr;
  std::string mName;
  mutable std::unique_ptr<host::geom::Matrix3D> mTransformationMatrix3D;
};

}  // namespace engine::display
