/*
 * Places a container in 3D space, but keeps to the plain 2D path while its depth, depth pivot and
 * tilt are all about zero. Setters mark the placement as changed, and the next matrix getter
 * rebuilds the 3D and the 2D matrix together. With a real 3D placement, render puts the 3D matrix
 * on the render state's stack and hitTest projects the point onto the sprite's plane. Listeners
 * for added and removed objects carry the 3D mark down the subtree.
 */
#include "engine/display/Sprite3D.h"

#include <cmath>

#include "engine/core/RenderSupport.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/utils/MathUtil.h"
#include "engine/utils/MatrixUtil.h"
#include "engine/utils/rad2deg.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"
#include "host/geom/Vector3D.h"

namespace engine::display {

using host::Ref;
using host::geom::Matrix;
using host::geom::Matrix3D;
using host::geom::Point;
using host::geom::Vector3D;

namespace {
// Shared by all 3D sprites. hitTest has finished with them before it descends, since a nested 3D
// sprite overwrites them.
Vector3D s3DHelperPoint;
Vector3D s3DHelperPointAlt;
Matrix3D s3DHelperMatrix;

// Both limits are exclusive, and NaN fails both comparisons, so a NaN placement counts as 3D.
bool isNearZero(double value) { return value > -Sprite3D::E && value < Sprite3D::E; }
}  // namespace

Sprite3D::Sprite3D() {
  // The sprite has to mark itself, because recursivelySetIs3D skips 3D sprites.
  setIs3D(true);
  addEventListener(events::Event::ADDED, host::Function(this, &Sprite3D::onAddedChild));
  addEventListener(events::Event::REMOVED, host::Function(this, &Sprite3D::onRemovedChild));
}

Sprite3D::~Sprite3D() = default;

const host::ClassInfo& Sprite3D::staticClassInfo() {
  static const host::ClassInfo info(
      "engine.display::Sprite3D", &DisplayObjectContainer::staticClassInfo(),
      host::ClassKind::Sealed, [](host::PropertyTable& t) {
        // Access by name goes through the setters, so it marks the matrices as changed just like a
        // direct call.
        t.add("z", &Sprite3D::z, &Sprite3D::setZ);
        t.add("pivotZ", &Sprite3D::pivotZ, &Sprite3D::setPivotZ);
        t.add("scaleZ", &Sprite3D::scaleZ, &Sprite3D::setScaleZ);
        t.add("rotationX", &Sprite3D::rotationX, &Sprite3D::setRotationX);
        t.add("rotationY", &Sprite3D::rotationY, &Sprite3D::setRotationY);
        t.add("rotationZ", &Sprite3D::rotationZ, &Sprite3D::setRotationZ);
      });
  return info;
}

const host::ClassInfo& Sprite3D::classInfo() const { return staticClassInfo(); }

// --- Drawing and hit tests ---

void Sprite3D::render(core::RenderSupport& support, double parentAlpha) {
  // No batch is finished on this path, so the quads of a flat sprite can still join those of its
  // neighbours.
  if (is2D()) {
    DisplayObjectContainer::render(support, parentAlpha);
    return;
  }
  // The batches so far are drawn with the matrices in force before, the children's while this
  // sprite's 3D matrix is.
  support.finishQuadBatch();
  support.pushMatrix3D();
  support.transformMatrix3D(*this);
  DisplayObjectContainer::render(support, parentAlpha);
  support.finishQuadBatch();
  support.popMatrix3D();
}

Ref<DisplayObject> Sprite3D::hitTest(const Point& localPoint, bool forTouch) {
  if (is2D()) return DisplayObjectContainer::hitTest(localPoint, forTouch);
  if (forTouch && (!visible() || !touchable())) return nullptr;

  // localPoint is still in the parent's space; the inverse matrix brings it, at depth 0, into the
  // sprite's own space, where the camera position is given too. The line through both is cut with
  // the plane z = 0. Example: for a sprite at z = 100 and a camera at (0, 0, -400) in the parent,
  // the point (40, 0) becomes (40, 0, -100) and the camera (0, 0, -500), so the line meets the
  // plane at (50, 0).
  s3DHelperMatrix.copyFrom(transformationMatrix3D());
  s3DHelperMatrix.invert();
  // The camera belongs to the stage, so a sprite with a 3D placement can be hit-tested only while
  // it is on one.
  host::notNull(stage())->getCameraPosition(this, &s3DHelperPoint);
  utils::MatrixUtil::transformCoords3D(s3DHelperMatrix, localPoint.x, localPoint.y, 0,
                                       &s3DHelperPointAlt);
  // A local rather than a shared helper: it is passed by reference into the recursion, where
  // nested 3D sprites compute points of their own.
  Point projected;
  utils::MathUtil::intersectLineWithXYPlane(s3DHelperPoint, s3DHelperPointAlt, &projected);
  return DisplayObjectContainer::hitTest(projected, forTouch);
}

// --- Matrices ---

bool Sprite3D::is2D() const {
  // The Z rotation and scaleZ are not tested, because neither moves flat content out of the plane
  // z = 0.
  return isNearZero(mZ) && isNearZero(mRotationX) && isNearZero(mRotationY) && isNearZero(mPivotZ);
}

const Matrix& Sprite3D::transformationMatrix() const {
  if (mTransformationChanged) updateMatrices();
  return mTransformationMatrix;
}

const Matrix3D& Sprite3D::transformationMatrix3D() const {
  if (mTransformationChanged) updateMatrices();
  return mTransformationMatrix3D;
}

void Sprite3D::setTransformationMatrix(const Matrix& matrix) {
  DisplayObjectContainer::setTransformationMatrix(matrix);
  // A 2D matrix can not express depth or tilt, so these are zeroed and is2D holds afterwards;
  // scaleZ keeps its value.
  mRotationX = mRotationY = mPivotZ = mZ = 0;
  markChanged();
}

void Sprite3D::updateMatrices() const {
  mTransformationChanged = false;
  const double x = this->x(), y = this->y();
  const double scaleX = this->scaleX(), scaleY = this->scaleY();
  const double pivotX = this->pivotX(), pivotY = this->pivotY();
  const double rotationZ = rotation();

  // A scale of zero would make the matrix singular, and hitTest has to invert it. Zero and NaN are
  // therefore replaced by the small E, while negative scales pass unchanged.
  const auto nonZero = [](double scale) { return scale == 0 || std::isnan(scale) ? E : scale; };

  mTransformationMatrix3D.identity();
  if (scaleX != 1 || scaleY != 1 || mScaleZ != 1)
    mTransformationMatrix3D.appendScale(nonZero(scaleX), nonZero(scaleY), nonZero(mScaleZ));
  // Angles are stored in radians but appended in degrees: π/2 becomes 90. The order X, Y, Z is
  // part of the result, since rotations about different axes do not commute.
  if (mRotationX != 0)
    mTransformationMatrix3D.appendRotation(utils::rad2deg(mRotationX), Vector3D::X_AXIS);
  if (mRotationY != 0)
    mTransformationMatrix3D.appendRotation(utils::rad2deg(mRotationY), Vector3D::Y_AXIS);
  if (rotationZ != 0)
    mTransformationMatrix3D.appendRotation(utils::rad2deg(rotationZ), Vector3D::Z_AXIS);
  if (x != 0 || y != 0 || mZ != 0) mTransformationMatrix3D.appendTranslation(x, y, mZ);
  // Prepended, so it acts before scale and rotation and the pivot lands on the sprite's position.
  // With pivotX 10, scaleX 2 and x 100, the point 10 goes to 0 and then 100, and the point 15 goes
  // to 5, 10 and then 110.
  if (pivotX != 0 || pivotY != 0 || mPivotZ != 0)
    mTransformationMatrix3D.prependTranslation(-pivotX, -pivotY, -mPivotZ);

  // In the 3D case the 2D matrix is the identity, so that code working with 2D matrices does not
  // apply the placement a second time.
  if (is2D())
    utils::MatrixUtil::convertTo2D(mTransformationMatrix3D, &mTransformationMatrix);
  else
    mTransformationMatrix.identity();
}

// --- Placement ---

void Sprite3D::setX(double value) {
  DisplayObjectContainer::setX(value);
  markChanged();
}

void Sprite3D::setY(double value) {
  DisplayObjectContainer::setY(value);
  markChanged();
}

void Sprite3D::setPivotX(double value) {
  DisplayObjectContainer::setPivotX(value);
  markChanged();
}

void Sprite3D::setPivotY(double value) {
  DisplayObjectContainer::setPivotY(value);
  markChanged();
}

void Sprite3D::setScaleX(double value) {
  DisplayObjectContainer::setScaleX(value);
  markChanged();
}

void Sprite3D::setScaleY(double value) {
  DisplayObjectContainer::setScaleY(value);
  markChanged();
}

// updateMatrices has no skew term, so any value is refused, even 0.
void Sprite3D::setSkewX(double) { throw host::Error("3D objects do not support skewing"); }

void Sprite3D::setSkewY(double) { throw host::Error("3D objects do not support skewing"); }

void Sprite3D::setRotation(double value) {
  // The inherited rotation serves as the rotation about the Z axis in updateMatrices.
  DisplayObjectContainer::setRotation(value);
  markChanged();
}

void Sprite3D::setZ(double value) {
  mZ = value;
  markChanged();
}

void Sprite3D::setPivotZ(double value) {
  mPivotZ = value;
  markChanged();
}

void Sprite3D::setScaleZ(double value) {
  mScaleZ = value;
  markChanged();
}

void Sprite3D::setRotationX(double value) {
  // Normalizing brings a full turn of 2π back to 0, so that is2D can hold again after it.
  mRotationX = utils::MathUtil::normalizeAngle(value);
  markChanged();
}

void Sprite3D::setRotationY(double value) {
  mRotationY = utils::MathUtil::normalizeAngle(value);
  markChanged();
}

// --- 3D marking ---

void Sprite3D::onAddedChild(events::Event* event) {
  // The target is the object that was added, not the sprite listening. If it is a 3D sprite, the
  // recursion returns at once.
  if (auto* object = dynamic_cast<DisplayObject*>(event->target()))
    recursivelySetIs3D(*object, true);
}

void Sprite3D::onRemovedChild(events::Event* event) {
  if (auto* object = dynamic_cast<DisplayObject*>(event->target()))
    recursivelySetIs3D(*object, false);
}

void Sprite3D::recursivelySetIs3D(DisplayObject& object, bool value) {
  // A nested 3D sprite keeps its mark and looks after its own subtree through its own listeners,
  // so neither is touched, on removal as well.
  if (dynamic_cast<Sprite3D*>(&object) != nullptr) return;
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
    const int numChildren = container->numChildren();
    for (int i = 0; i < numChildren; ++i) recursivelySetIs3D(*container->getChildAt(i), value);
  }
  object.setIs3D(value);
}

}  // namespace engine::display
