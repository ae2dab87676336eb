/*
 * Holds what all objects of the display tree share: placement, the link to the parent, coordinate
 * conversion and event hooks. Setters store plain properties and mark the matrix as outdated, and
 * the next read of transformationMatrix() rebuilds it. Conversions between two objects multiply
 * these matrices along the parent chain, up to a common ancestor and, inverted, down again. Base,
 * root and stage are found by walking that same chain on each call, so they follow every change of
 * parent. Enter-frame listeners are also registered with the stage, which spares a search of the
 * tree for them.
 */
#include "engine/display/DisplayObject.h"
#include "engine/display/DisplayObjectCount.h"

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/filters/FragmentFilter.h"
#include "engine/utils/MathUtil.h"
#include "engine/utils/MatrixUtil.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/errors/IllegalOperationError.h"
#include "host/geom/SinCos.h"
#include "host/ui/Mouse.h"

namespace engine::display {

using host::geom::Matrix;
using host::geom::Matrix3D;
using host::geom::Point;
using host::geom::Rectangle;
using host::geom::Vector3D;
using utils::MathUtil;
using utils::MatrixUtil;

namespace {
// The angle at which sine and cosine are equally large; setTransformationMatrix() switches between
// them there.
constexpr double kQuarterPi = 3.141592653589793 / 4.0;
const char* const kCycleMessage =
    "An object cannot be added as a child to itself or one of its children (or children's "
    "children, etc.)";
}  // namespace

namespace {
// Plain counters without a lock. The live count falls again in the destructor, the made count
// never does, so the second also reveals objects that were created and soon destroyed.
int64_t sLiveDisplayObjects = 0;
int64_t sMadeDisplayObjects = 0;
}  // namespace

DisplayObject::DisplayObject() {
  ++sLiveDisplayObjects;
  ++sMadeDisplayObjects;
}
DisplayObject::~DisplayObject() { --sLiveDisplayObjects; }

int64_t liveDisplayObjects() { return sLiveDisplayObjects; }
int64_t madeDisplayObjects() { return sMadeDisplayObjects; }

const host::ClassInfo& DisplayObject::staticClassInfo() {
  static const host::ClassInfo info(
      "engine.display::DisplayObject", &events::EventDispatcher::staticClassInfo(),
      host::ClassKind::Sealed, [](host::PropertyTable& t) {
        t.add("x", &DisplayObject::x, &DisplayObject::setX);
        t.add("y", &DisplayObject::y, &DisplayObject::setY);
        t.add("pivotX", &DisplayObject::pivotX, &DisplayObject::setPivotX);
        t.add("pivotY", &DisplayObject::pivotY, &DisplayObject::setPivotY);
        t.add("scaleX", &DisplayObject::scaleX, &DisplayObject::setScaleX);
        t.add("scaleY", &DisplayObject::scaleY, &DisplayObject::setScaleY);
        t.add("skewX", &DisplayObject::skewX, &DisplayObject::setSkewX);
        t.add("skewY", &DisplayObject::skewY, &DisplayObject::setSkewY);
        t.add("rotation", &DisplayObject::rotation, &DisplayObject::setRotation);
        t.add("alpha", &DisplayObject::alpha, &DisplayObject::setAlpha);
        t.add("width", &DisplayObject::width, &DisplayObject::setWidth);
        t.add("height", &DisplayObject::height, &DisplayObject::setHeight);
        t.add("visible", &DisplayObject::visible, &DisplayObject::setVisible);
        t.add("touchable", &DisplayObject::touchable, &DisplayObject::setTouchable);
        t.add("blendMode", &DisplayObject::blendMode, &DisplayObject::setBlendMode);
        t.add("name", &DisplayObject::name, &DisplayObject::setName);
        t.add("useHandCursor", &DisplayObject::useHandCursor, &DisplayObject::setUseHandCursor);
        t.add("filter", &DisplayObject::filter, &DisplayObject::setFilter);
        // The entries from here on have a getter only.
        t.add("hasVisibleArea", &DisplayObject::hasVisibleArea);
        t.add("is3D", &DisplayObject::is3D);
        t.add("parent", &DisplayObject::parent);
        t.add("base", &DisplayObject::base);
        t.add("root", &DisplayObject::root);
        t.add("stage", &DisplayObject::stage);
      });
  return info;
}

const host::ClassInfo& DisplayObject::classInfo() const { return staticClassInfo(); }

// The object stays in its parent's child list and keeps its reference to the disposed filter;
// taking it out of the tree is a separate step, see removeFromParent().
void DisplayObject::dispose() {
  if (mFilter) mFilter->dispose();
  removeEventListeners();
}

// With a parent, the flag is handed on and the container does both steps. Without one there is
// nothing to remove, but a requested dispose still happens.
void DisplayObject::removeFromParent(bool dispose) {
  if (mParent != nullptr)
    mParent->removeChild(this, dispose);
  else if (dispose)
    this->dispose();
}

// --- Placement ---------------------------------------------------------------------------------

void DisplayObject::setOrientation(double& field, double value) {
  // A NaN always differs, so it is stored.
  if (field != value) {
    field = value;
    // Any number of changes between two reads costs one rebuild of the matrix, and storing an
    // equal value costs none.
    mOrientationChanged = true;
  }
}

void DisplayObject::setX(double value) { setOrientation(mX, value); }
void DisplayObject::setY(double value) { setOrientation(mY, value); }
void DisplayObject::setPivotX(double value) { setOrientation(mPivotX, value); }
void DisplayObject::setPivotY(double value) { setOrientation(mPivotY, value); }
void DisplayObject::setScaleX(double value) { setOrientation(mScaleX, value); }
void DisplayObject::setScaleY(double value) { setOrientation(mScaleY, value); }
// The angle is normalised before it is compared, so another spelling of the stored angle leaves
// the cached matrix valid.
void DisplayObject::setSkewX(double value) {
  setOrientation(mSkewX, MathUtil::normalizeAngle(value));
}
void DisplayObject::setSkewY(double value) {
  setOrientation(mSkewY, MathUtil::normalizeAngle(value));
}
void DisplayObject::setRotation(double value) {
  setOrientation(mRotation, MathUtil::normalizeAngle(value));
}

void DisplayObject::setAlpha(double value) {
  // Clamps to 0 to 1: 1.7 becomes 1 and -0.2 becomes 0. A NaN fails both comparisons and is stored
  // as it is.
  mAlpha = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

// The previous filter is released but not disposed; whoever replaces it has to do that.
void DisplayObject::setFilter(const host::Ref<filters::FragmentFilter>& value) { mFilter = value; }

// Looks at the object's own properties only: neither its size nor the state of its ancestors is
// considered, so an empty container can pass.
bool DisplayObject::hasVisibleArea() const {
  return alpha() != 0.0 && visible() && scaleX() != 0.0 && scaleY() != 0.0;
}

// Rebuilds the cached matrix when a property has changed, taking the cheapest of three routes. The
// returned reference is to that cache, so its values change with later property changes; copy it
// to keep them.
const Matrix& DisplayObject::transformationMatrix() const {
  if (!mOrientationChanged) return mTransformationMatrix;
  mOrientationChanged = false;
  Matrix& m = mTransformationMatrix;
  if (mSkewX == 0.0 && mSkewY == 0.0) {
    if (mRotation == 0.0) {
      // The pivot is the local point that lands on (x, y). With x = 100, pivotX = 10 and scaleX =
      // 2, tx is 80, and local 10 maps to 10 * 2 + 80 = 100.
      m.setTo(mScaleX, 0.0, 0.0, mScaleY, mX - mPivotX * mScaleX, mY - mPivotY * mScaleY);
    } else {
      // Scale followed by rotation, multiplied out by hand. For a quarter turn at scale 1, with
      // pivot (10, 0) and position (100, 50), b is 1 and c is -1, which gives a translation of
      // (100, 40); the pivot then maps to (100, 50).
      const auto [sin, cos] = host::geom::sinCos(mRotation);
      double a = mScaleX * cos;
      double b = mScaleX * sin;
      double c = mScaleY * -sin;
      double d = mScaleY * cos;
      m.setTo(a, b, c, d, mX - mPivotX * a - mPivotY * c, mY - mPivotX * b - mPivotY * d);
    }
  } else {
    // The order matters: scale, skew, rotation and translation are each applied after the one
    // before, and another order would give a different shape.
    m.identity();
    m.scale(mScaleX, mScaleY);
    MatrixUtil::skew(m, mSkewX, mSkewY);
    m.rotate(mRotation);
    m.translate(mX, mY);
    // The pivot has to pass through the finished a, b, c and d, so the translation is computed
    // again here and replaces the one just set.
    if (mPivotX != 0.0 || mPivotY != 0.0) {
      m.tx = mX - m.a * mPivotX - m.c * mPivotY;
      m.ty = mY - m.b * mPivotX - m.d * mPivotY;
    }
  }
  return m;
}

// Takes the matrix over as it is and derives the properties from it. Since the flag is cleared,
// reads return exactly these values until a property changes; only then is the matrix composed
// from the derived properties. The pivot cannot be recovered from a matrix, so it becomes zero and
// x and y take the whole translation.
void DisplayObject::setTransformationMatrix(const Matrix& matrix) {
  mOrientationChanged = false;
  mTransformationMatrix = matrix;
  mPivotX = mPivotY = 0.0;
  mX = matrix.tx;
  mY = matrix.ty;
  mSkewX = std::atan(-matrix.c / matrix.d);
  mSkewY = std::atan(matrix.b / matrix.a);
  // 0 / 0 arises when both entries of an axis are zero, that is, when the axis is scaled to
  // nothing. Its skew is then taken as 0 and its scale comes out as 0.
  if (std::isnan(mSkewX)) mSkewX = 0.0;
  if (std::isnan(mSkewY)) mSkewY = 0.0;
  // Divides by whichever of cosine and sine is larger, because the other may be close to zero. For
  // a quarter turn (a = 0, b = 1, c = -1, d = 0) both skews are 90 degrees, the cosine is useless,
  // and the sine gives a scale of 1.
  mScaleY = (mSkewX > -kQuarterPi && mSkewX < kQuarterPi) ? matrix.d / std::cos(mSkewX)
                                                          : -matrix.c / std::sin(mSkewX);
  mScaleX = (mSkewY > -kQuarterPi && mSkewY < kQuarterPi) ? matrix.a / std::cos(mSkewY)
                                                          : matrix.b / std::sin(mSkewY);
  // Equal skews on both axes are a rotation, and storing them as one lets transformationMatrix()
  // take its shorter route. The arctangent covers only half a circle, so a half turn comes back as
  // scales of -1 with rotation 0, which describes the same matrix.
  if (isEquivalent(mSkewX, mSkewY)) {
    mRotation = mSkewX;
    mSkewX = mSkewY = 0.0;
  } else {
    mRotation = 0.0;
  }
}

const Matrix3D& DisplayObject::transformationMatrix3D() const {
  // Allocated on the first request, so objects used only in 2D do not carry it. The contents are
  // converted again on every call, which keeps them in step with the 2D matrix.
  if (!mTransformationMatrix3D) mTransformationMatrix3D = std::make_unique<Matrix3D>();
  MatrixUtil::convertTo3D(transformationMatrix(), mTransformationMatrix3D.get());
  return *mTransformationMatrix3D;
}

// Both comparisons are strict, so a difference of exactly epsilon does not count as equal, and
// neither does a NaN.
bool DisplayObject::isEquivalent(double a, double b, double epsilon) {
  return (a - epsilon < b) && (a + epsilon > b);
}

// --- Matrices between objects ------------------------------------------------------------------

const DisplayObject* DisplayObject::findCommonParent(const DisplayObject* object1,
                                                     const DisplayObject* object2) {
  // The chains are short; a local list keeps nested calls independent.
  std::vector<const DisplayObject*> ancestors;
  // The chain starts with the object itself, so when one of the two is an ancestor of the other,
  // that one is the result.
  for (const DisplayObject* current = object1; current != nullptr; current = current->mParent)
    ancestors.push_back(current);
  // Walking upwards makes the first match the nearest common ancestor. Objects in separate trees
  // have no match and end in the throw.
  for (const DisplayObject* current = object2; current != nullptr; current = current->mParent) {
    for (const DisplayObject* a : ancestors)
      if (a == current) return current;
  }
  throw host::ArgumentError("Object not connected to target");
}

// Gives the matrix that takes points from this object's space into targetSpace. The first branches
// handle the frequent cases without collecting ancestors; the last one handles any two objects of
// the same tree and throws ArgumentError for objects of different trees.
Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace,
                                              Matrix* resultMatrix) const {
  Matrix result;
  if (targetSpace == this) {
    // identity
  } else if (targetSpace == mParent || (targetSpace == nullptr && mParent == nullptr)) {
    result = transformationMatrix();
  } else if (targetSpace == nullptr || targetSpace == base()) {
    // Each ancestor's matrix is applied after those below it. A null target includes the matrix of
    // the topmost object, while naming that object stops just before it.
    for (const DisplayObject* current = this; current != targetSpace; current = current->mParent)
      result.concat(current->transformationMatrix());
  } else if (targetSpace->mParent == this) {
    // From parent to child is the inverse of the child's own matrix.
    result = targetSpace->getTransformationMatrix(this);
    result.invert();
  } else {
    // Goes up from this object to the common ancestor, then down to the target through the inverse
    // of the target's way up. With siblings at x = 30 and x = 10, local 0 becomes 30 and then 20.
    const DisplayObject* common = findCommonParent(this, targetSpace);
    for (const DisplayObject* current = this; current != common; current = current->mParent)
      result.concat(current->transformationMatrix());
    // When the target is itself the common ancestor, the way down is empty and the inversion is
    // saved.
    if (common != targetSpace) {
      Matrix helper;
      for (const DisplayObject* current = targetSpace; current != common;
           current = current->mParent)
        helper.concat(current->transformationMatrix());
      helper.invert();
      result.concat(helper);
    }
  }
  if (resultMatrix != nullptr) *resultMatrix = result;
  return result;
}

// Follows getTransformationMatrix() branch by branch, with append in the place of concat; a change
// to the cases of one belongs in the other too.
Matrix3D DisplayObject::getTransformationMatrix3D(const DisplayObject* targetSpace,
                                                  Matrix3D* resultMatrix) const {
  Matrix3D result;
  if (targetSpace == this) {
    // identity
  } else if (targetSpace == mParent || (targetSpace == nullptr && mParent == nullptr)) {
    result.copyFrom(transformationMatrix3D());
  } else if (targetSpace == nullptr || targetSpace == base()) {
    for (const DisplayObject* current = this; current != targetSpace; current = current->mParent)
      result.append(current->transformationMatrix3D());
  } else if (targetSpace->mParent == this) {
    result = targetSpace->getTransformationMatrix3D(this);
    result.invert();
  } else {
    const DisplayObject* common = findCommonParent(this, targetSpace);
    for (const DisplayObject* current = this; current != common; current = current->mParent)
      result.append(current->transformationMatrix3D());
    if (common != targetSpace) {
      Matrix3D helper;
      for (const DisplayObject* current = targetSpace; current != common;
           current = current->mParent)
        helper.append(current->transformationMatrix3D());
      helper.invert();
      result.append(helper);
    }
  }
  if (resultMatrix != nullptr) resultMatrix->copyFrom(result);
  return result;
}

// --- Coordinates, bounds, hit tests ------------------------------------------------------------

Point DisplayObject::localToGlobal(const Point& localPoint, Point* resultPoint) const {
  if (is3D()) return local3DToGlobal(Vector3D(localPoint.x, localPoint.y, 0), resultPoint);
  // The 2D route measures against the topmost object, so it also works in a tree that is not on a
  // stage; the 3D route throws there.
  Matrix matrix = getTransformationMatrix(base());
  return MatrixUtil::transformPoint(matrix, localPoint, resultPoint);
}

Point DisplayObject::globalToLocal(const Point& globalPoint, Point* resultPoint) const {
  if (is3D()) {
    Vector3D local = globalToLocal3D(globalPoint);
    Stage* s = stage();  // present: globalToLocal3D checked it
    return MathUtil::intersectLineWithXYPlane(s->cameraPosition(), local, resultPoint);
  }
  Matrix matrix = getTransformationMatrix(base());
  matrix.invert();
  return MatrixUtil::transformPoint(matrix, globalPoint, resultPoint);
}

Point DisplayObject::local3DToGlobal(const Vector3D& localPoint, Point* resultPoint) const {
  Stage* s = stage();
  if (s == nullptr) throw host::errors::IllegalOperationError("Object not connected to stage");
  Matrix3D matrix = getTransformationMatrix3D(s);
  // The point is first brought into stage space, then projected: the line from the camera through
  // it is cut with the plane z = 0. A camera at (0, 0, -100) sees (10, 0, 100) at x = 5.
  Vector3D point = MatrixUtil::transformPoint3D(matrix, localPoint);
  return MathUtil::intersectLineWithXYPlane(s->cameraPosition(), point, resultPoint);
}

Vector3D DisplayObject::globalToLocal3D(const Point& globalPoint, Vector3D* resultPoint) const {
  Stage* s = stage();
  if (s == nullptr) throw host::errors::IllegalOperationError("Object not connected to stage");
  // A global point is taken to lie on the stage plane, z = 0, before the inverse matrix brings it
  // into local space.
  Matrix3D matrix = getTransformationMatrix3D(s);
  matrix.invert();
  return MatrixUtil::transformCoords3D(matrix, globalPoint.x, globalPoint.y, 0, resultPoint);
}

Rectangle DisplayObject::bounds() const { return getBounds(mParent); }

double DisplayObject::width() const { return getBounds(mParent).width; }
double DisplayObject::height() const { return getBounds(mParent).height; }

void DisplayObject::setWidth(double value) {
  // Measure at scale 1, then scale to the wanted size; a zero width cannot be scaled.
  setScaleX(1.0);
  // Measured in the parent's space: content 50 wide and a wanted 200 give a scale of 4. The
  // earlier scale is lost, including a negative sign, and content without width stays at scale 1.
  double actual = width();
  if (actual != 0.0) setScaleX(value / actual);
}

void DisplayObject::setHeight(double value) {
  setScaleY(1.0);
  double actual = height();
  if (actual != 0.0) setScaleY(value / actual);
}

host::Ref<DisplayObject> DisplayObject::hitTest(const Point& localPoint, bool forTouch) {
  if (forTouch && (!visible() || !touchable())) return nullptr;
  // The point and the bounds are both in the object's own space, so no matrix is needed. Only the
  // rectangle is tested, not the shape inside it.
  if (getBounds(this).containsPoint(localPoint)) return host::Ref<DisplayObject>(this);
  return nullptr;
}

void DisplayObject::alignPivot(std::string_view hAlign, std::string_view vAlign) {
  Rectangle b = getBounds(this);
  // The pivot fields are written directly, past setOrientation(), so the matrix has to be marked
  // here.
  mOrientationChanged = true;
  if (hAlign == "left")
    mPivotX = b.x;
  else if (hAlign == "center")
    mPivotX = b.x + b.width * 0.5;
  else if (hAlign == "right")
    mPivotX = b.x + b.width;
  else
    throw host::ArgumentError("Invalid horizontal alignment: " + std::string(hAlign));
  if (vAlign == "top")
    mPivotY = b.y;
  else if (vAlign == "center")
    mPivotY = b.y + b.height * 0.5;
  else if (vAlign == "bottom")
    mPivotY = b.y + b.height;
  else
    throw host::ArgumentError("Invalid vertical alignment: " + std::string(vAlign));
}

// --- Tree navigation ---------------------------------------------------------------------------

DisplayObject* DisplayObject::base() const {
  const DisplayObject* current = this;
  while (current->mParent != nullptr) current = current->mParent;
  // An object without a parent is its own base, so the result is never null.
  return const_cast<DisplayObject*>(current);
}

DisplayObject* DisplayObject::root() const {
  for (const DisplayObject* current = this; current->mParent != nullptr;
       current = current->mParent) {
    // Finds the object directly below the stage: in stage > game > panel > button, the root of the
    // button is the game. The stage itself and objects off the stage have none.
    if (dynamic_cast<const Stage*>(current->mParent) != nullptr)
      return const_cast<DisplayObject*>(current);
  }
  return nullptr;
}

Stage* DisplayObject::stage() const { return dynamic_cast<Stage*>(base()); }

// Changes only the link upwards; the container has to keep its child list in step. The search
// begins at the new parent itself, which also catches an object added to itself. It runs before
// the assignment, so a throw leaves the old parent in place, and null skips it and detaches the
// object.
void DisplayObject::setParent(DisplayObjectContainer* value) {
  for (const DisplayObject* ancestor = value; ancestor != nullptr; ancestor = ancestor->mParent) {
    if (ancestor == this) throw host::ArgumentError(kCycleMessage);
  }
  mParent = value;
}

// --- Events ------------------------------------------------------------------------------------

events::EventDispatcher* DisplayObject::bubbleParent() const { return mParent; }

void DisplayObject::dispatchEvent(const host::Ref<events::Event>& event) {
  // Off the stage this event is dropped before any listener sees it, so it has to be dispatched
  // while the object is still connected.
  if (event && event->type() == events::Event::REMOVED_FROM_STAGE && stage() == nullptr) return;
  EventDispatcher::dispatchEvent(event);
}

void DisplayObject::addEventListener(std::string_view type, const host::Function& listener) {
  // The first enter-frame listener installs two hooks that enter the object in the stage's
  // registry and take it out as it comes and goes. The test has to run before the listener is
  // added, or it would never see the first one.
  if (type == events::Event::ENTER_FRAME && !hasEventListener(events::Event::ENTER_FRAME)) {
    EventDispatcher::addEventListener(
        events::Event::ADDED_TO_STAGE,
        host::Function(this, &DisplayObject::addEnterFrameListenerToStage));
    EventDispatcher::addEventListener(
        events::Event::REMOVED_FROM_STAGE,
        host::Function(this, &DisplayObject::removeEnterFrameListenerFromStage));
    // An object already on the stage gets no added event now, so it is registered at once.
    if (stage() != nullptr) addEnterFrameListenerToStage();
  }
  EventDispatcher::addEventListener(type, listener);
}

void DisplayObject::removeEventListener(std::string_view type, const host::Function& listener) {
  EventDispatcher::removeEventListener(type, listener);
  // Tested after the removal, so the hooks go with the last enter-frame listener and stay while
  // another remains.
  if (type == events::Event::ENTER_FRAME && !hasEventListener(events::Event::ENTER_FRAME)) {
    EventDispatcher::removeEventListener(
        events::Event::ADDED_TO_STAGE,
        host::Function(this, &DisplayObject::addEnterFrameListenerToStage));
    EventDispatcher::removeEventListener(
        events::Event::REMOVED_FROM_STAGE,
        host::Function(this, &DisplayObject::removeEnterFrameListenerFromStage));
    removeEnterFrameListenerFromStage();
  }
}

void DisplayObject::removeEventListeners(std::string_view type) {
  // Here the test comes before the removal, since afterwards no enter-frame listener would be left
  // to find. The hooks listen to other event types, so removing the enter-frame type alone would
  // leave them behind.
  if ((type.empty() || type == events::Event::ENTER_FRAME) &&
      hasEventListener(events::Event::ENTER_FRAME)) {
    EventDispatcher::removeEventListener(
        events::Event::ADDED_TO_STAGE,
        host::Function(this, &DisplayObject::addEnterFrameListenerToStage));
    EventDispatcher::removeEventListener(
        events::Event::REMOVED_FROM_STAGE,
        host::Function(this, &DisplayObject::removeEnterFrameListenerFromStage));
    removeEnterFrameListenerFromStage();
  }
  EventDispatcher::removeEventListeners(type);
}

// The registry of the current engine's stage is used, not the object's own stage: that is the
// stage whose frames are delivered. Without an engine there are no frames to deliver.
void DisplayObject::addEnterFrameListenerToStage() {
  core::Engine* engine = core::Engine::current();
  if (engine != nullptr && engine->stage() != nullptr) engine->stage()->addEnterFrameListener(this);
}

void DisplayObject::removeEnterFrameListenerFromStage() {
  core::Engine* engine = core::Engine::current();
  if (engine != nullptr && engine->stage() != nullptr)
    engine->stage()->removeEnterFrameListener(this);
}

void DisplayObject::setUseHandCursor(bool value) {
  // Without this return, setting true twice would ask for the touch listener a second time.
  if (value == mUseHandCursor) return;
  mUseHandCursor = value;
  host::Function listener(this, &DisplayObject::onTouch);
  if (value)
    addEventListener(events::TouchEvent::TOUCH, listener);
  else
    removeEventListener(events::TouchEvent::TOUCH, listener);
}

void DisplayObject::onTouch(events::TouchEvent* event) {
  // Chosen anew for each touch event: the button cursor while a touch interacts with this object,
  // the automatic one as soon as none does.
  host::ui::Mouse::setCursor(event->interactsWith(this) ? host::ui::MouseCursor::BUTTON
                                                        : host::ui::MouseCursor::AUTO);
}

}  // namespace engine::display
