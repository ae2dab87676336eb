// A container that can be placed in three dimensions: besides the 2D placement of every display
// object it has a depth (z), a depth pivot, a depth scale and rotations about the x and y axes.
// While these stay (almost) zero it is an ordinary container drawn in the ordinary batches; once
// it leaves the plane it carries a 3D matrix, its children are drawn through the render state's
// 3D matrix stack under the stage's camera, and touches are projected onto its plane. Every
// object inside it is marked as 3D, which switches its coordinate conversions to the 3D forms.
#pragma once

#include "engine/display/DisplayObjectContainer.h"
#include "host/geom/Matrix.h"
#include "host/geom/Matrix3D.h"

namespace engine::events {
class Event;
}

namespace engine::display {

class Sprite3D : public DisplayObjectContainer {
 public:
  // The tolerance below which a depth value or angle counts as zero, and the value that
  // replaces a zero scale.
  static constexpr double E = 1e-05;

  Sprite3D();
  ~Sprite3D() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Off the plane the touched point is projected from the stage's camera onto the sprite's
  // plane; that needs the stage (a null-reference error without one).
  host::Ref<DisplayObject> hitTest(const host::geom::Point& localPoint,
                                   bool forTouch = false) override;
  void render(core::RenderSupport& support, double parentAlpha) override;

  // The identity while the sprite is off the plane (its placement is then in the 3D matrix).
  const host::geom::Matrix& transformationMatrix() const override;
  // Takes position, scale, rotation or skews (pivot 0) and puts the sprite back on the plane.
  void setTransformationMatrix(const host::geom::Matrix& matrix) override;
  const host::geom::Matrix3D& transformationMatrix3D() const override;

  void setX(double value) override;
  void setY(double value) override;
  void setPivotX(double value) override;
  void setPivotY(double value) override;
  void setScaleX(double value) override;
  void setScaleY(double value) override;
  // Both throw Error "3D objects do not support skewing" and change nothing.
  void setSkewX(double value) override;
  void setSkewY(double value) override;
  void setRotation(double value) override;

  double z() const { return mZ; }
  void setZ(double value);
  double pivotZ() const { return mPivotZ; }
  void setPivotZ(double value);
  double scaleZ() const { return mScaleZ; }
  void setScaleZ(double value);
  // Radians, kept within −π..π.
  double rotationX() const { return mRotationX; }
  void setRotationX(double value);
  double rotationY() const { return mRotationY; }
  void setRotationY(double value);
  // The same as rotation.
  double rotationZ() const { return rotation(); }
  void setRotationZ(double value) { setRotation(value); }

 private:
  void onAddedChild(events::Event* event);
  void onRemovedChild(events::Event* event);
  static void recursivelySetIs3D(DisplayObject& object, bool value);
  void updateMatrices() const;
  bool is2D() const;
  void markChanged() { mTransformationChanged = true; }

  double mRotationX = 0;
  double mRotationY = 0;
  double mScaleZ = 1;
  double mPivotZ = 0;
  double mZ = 0;
  mutable host::geom::Matrix mTransformationMatrix;
  mutable host::geom::Matrix3D mTransformationMatrix3D;
  mutable bool mTransformationChanged = false;
};

}  // namespace engine::display
