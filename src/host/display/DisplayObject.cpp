/*
 * Keeps a display object's position, scale, rotation and other state, and works out its matrices
 * and bounds from them on each request instead of caching them. The setters for placement,
 * visibility, mask and colour transform store the value and then call invalidate, which climbs the
 * parent chain to find the stage. Sizes, bounds and stage-space matrices all build on
 * transformMatrix, so a change to one field shows up in each of them at the next read.
 */
#include "host/display/DisplayObject.h"

#include <cmath>
#include <utility>

#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "host/display/DisplayObjectContainer.h"
#include "host/display/InteractiveObject.h"
#include "host/display/Stage.h"
#include "host/filters/BitmapFilter.h"
#include "host/geom/ColorTransform.h"
#include "host/geom/Transform.h"

namespace host::display {

namespace {

// The smallest rectangle around `r` mapped by `m`; empty stays empty.
geom::Rectangle mapBounds(const geom::Rectangle& r, const geom::Matrix& m) {
  if (r.isEmpty()) return {};
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  // All four corners are needed, since under rotation any of them can become the extreme one: a 10
  // by 20 rectangle turned by 90 degrees comes out 20 wide and 10 high.
  for (const geom::Point& corner : {r.topLeft(), geom::Point(r.right(), r.top()),
                                    geom::Point(r.left(), r.bottom()), r.bottomRight()}) {
    const geom::Point p = m.transformPoint(corner);
    minX = std::fmin(minX, p.x);
    maxX = std::fmax(maxX, p.x);
    minY = std::fmin(minY, p.y);
    maxY = std::fmax(maxY, p.y);
  }
  return geom::Rectangle(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace

const ClassInfo& DisplayObject::staticClassInfo() {
  static const ClassInfo info(
      "host.display::DisplayObject", &EventDispatcher::staticClassInfo(), ClassKind::Sealed,
      [](PropertyTable& t) {
        t.add("x", &DisplayObject::x, &DisplayObject::setX);
        t.add("y", &DisplayObject::y, &DisplayObject::setY);
        t.add("scaleX", &DisplayObject::scaleX, &DisplayObject::setScaleX);
        t.add("scaleY", &DisplayObject::scaleY, &DisplayObject::setScaleY);
        t.add("rotation", &DisplayObject::rotation, &DisplayObject::setRotation);
        t.add("alpha", &DisplayObject::alpha, &DisplayObject::setAlpha);
        t.add("visible", &DisplayObject::visible, &DisplayObject::setVisible);
        t.add("width", &DisplayObject::width, &DisplayObject::setWidth);
        t.add("height", &DisplayObject::height, &DisplayObject::setHeight);
        t.add("filters", &DisplayObject::filters, &DisplayObject::setFilters);
      });
  return info;
}
const ClassInfo& DisplayObject::classInfo() const { return staticClassInfo(); }

const ClassInfo& InteractiveObject::staticClassInfo() {
  // Adds no properties of its own; the chain to the parent class info supplies them.
  static const ClassInfo info("host.display::InteractiveObject", &DisplayObject::staticClassInfo());
  return info;
}
const ClassInfo& InteractiveObject::classInfo() const { return staticClassInfo(); }

void DisplayObject::setX(double value) {
  if (value == mX) return;
  mX = value;
  invalidate();
}

void DisplayObject::setY(double value) {
  if (value == mY) return;
  mY = value;
  invalidate();
}

void DisplayObject::setScaleX(double value) {
  if (value == mScaleX) return;
  mScaleX = value;
  invalidate();
}

void DisplayObject::setScaleY(double value) {
  if (value == mScaleY) return;
  mScaleY = value;
  invalidate();
}

void DisplayObject::setRotation(double value) {
  // fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
  // enough: 270 becomes -90, 540 becomes 180, and -180 becomes 180.
  double r = std::fmod(value, 360.0);
  if (r > 180) r -= 360;
  if (r <= -180) r += 360;
  if (r == mRotation) return;
  mRotation = r;
  invalidate();
}

void DisplayObject::setAlpha(double value) {
  if (value == mAlpha) return;
  mAlpha = value;
  invalidate();
}

void DisplayObject::setVisible(bool value) {
  if (value == mVisible) return;
  mVisible = value;
  invalidate();
}

// Only the object's own matrix is applied, so the scale of its ancestors does not count: content
// 100 wide with scaleX 0.5 reads as 50.
double DisplayObject::width() const { return mapBounds(getBounds(this), transformMatrix()).width; }
double DisplayObject::height() const {
  return mapBounds(getBounds(this), transformMatrix()).height;
}

// The scale is taken from the unscaled bounds, so a size of 0 can grow again.
void DisplayObject::setWidth(double value) {
  const double own = getBounds(this).width;
  // Written as a negation so that a NaN size is turned away along with zero, which would otherwise
  // be divided by. For content 50 wide, writing 200 gives scaleX 4.
  if (!(own > 0) || !std::isfinite(value)) return;
  setScaleX(value / own);
}

void DisplayObject::setHeight(double value) {
  const double own = getBounds(this).height;
  if (!(own > 0) || !std::isfinite(value)) return;
  setScaleY(value / own);
}

void DisplayObject::setMask(const Ref<DisplayObject>& value) {
  if (value == mMask) return;
  // A count, not a flag, because one object can mask several others. The old mask is released
  // while mMask still holds it alive.
  if (mMask) --mMask->mMaskUses;
  mMask = value;
  if (mMask) ++mMask->mMaskUses;
  invalidate();
}

Stage* DisplayObject::stage() const {
  // The topmost ancestor decides: if it is not a Stage, the cast gives null and the object counts
  // as off the stage. A Stage finds itself.
  const DisplayObject* top = this;
  while (top->mParent) top = top->mParent;
  return const_cast<Stage*>(dynamic_cast<const Stage*>(top));
}

geom::Matrix DisplayObject::transformMatrix() const {
  geom::Matrix m;
  // Without rotation the matrix is set directly, which keeps the scale free of sine and cosine
  // rounding.
  if (mRotation == 0) {
    m.setTo(mScaleX, 0, 0, mScaleY, mX, mY);
  } else {
    m.createBox(mScaleX, mScaleY, mRotation * M_PI / 180.0, mX, mY);
  }
  return m;
}

geom::Matrix DisplayObject::concatenatedMatrix() const {
  geom::Matrix m = transformMatrix();
  // The order matters: own matrix first, then outwards. With x 10 inside a parent of scaleX 2 and
  // x 5, the origin lands at 25.
  for (const DisplayObject* p = mParent; p; p = p->mParent) m.concat(p->transformMatrix());
  return m;
}

geom::Rectangle DisplayObject::getBounds(const DisplayObject* targetCoordinateSpace) const {
  geom::Rectangle bounds = contentBounds();
  if (auto* container = dynamic_cast<const DisplayObjectContainer*>(this)) {
    for (const Ref<DisplayObject>& child : container->children()) {
      // Each child is measured in its own space and mapped once into this one. Visibility is not
      // looked at, so hidden children still add to the bounds.
      const geom::Rectangle b = mapBounds(child->getBounds(child.get()), child->transformMatrix());
      if (b.isEmpty()) continue;
      // An empty start is replaced, not joined, so its position at the origin cannot stretch the
      // result.
      bounds = bounds.isEmpty() ? b : bounds.union_(b);
    }
  }
  if (!targetCoordinateSpace || targetCoordinateSpace == this) return bounds;
  // Goes up to the top of the tree and back down through the target's inverse, which only relates
  // the two when both hang under the same top. The box already found is what gets mapped, so under
  // rotation the result can be larger than the tightest fit.
  geom::Matrix m = concatenatedMatrix();
  geom::Matrix inverse = targetCoordinateSpace->concatenatedMatrix();
  inverse.invert();
  m.concat(inverse);
  return mapBounds(bounds, m);
}

events::EventDispatcher* DisplayObject::propagationParent() const { return mParent; }

void DisplayObject::drawContent(NativeCanvas&, const geom::Matrix&, double) const {}

void DisplayObject::invalidate() const {
  if (Stage* s = stage()) s->invalidateNativeList();
}

Ref<geom::Transform> DisplayObject::transform() { return make<geom::Transform>(this); }

Ref<Array> DisplayObject::filters() const {
  auto list = make<Array>();
  for (const auto& filter : mFilters) list->push(Value(filter->clone()));
  return list;
}

void DisplayObject::setFilters(const Ref<Array>& value) {
  // Built aside and moved in at the end, so an exception halfway through leaves mFilters
  // untouched.
  std::vector<Ref<filters::BitmapFilter>> copies;
  if (value) {
    copies.reserve(value->length());
    for (const Value& item : value->items()) {
      auto filter = item.as<filters::BitmapFilter>();
      if (!filter)
        throw runtime_errors::typeConversion(item.className(),
                                             filters::BitmapFilter::staticClassInfo().name());
      copies.push_back(filter->clone());
    }
  }
  mFilters = std::move(copies);
}

const geom::ColorTransform& DisplayObject::colorTransform() const {
  // One shared identity serves every object that has no transform of its own, and being static it
  // outlives the returned reference.
  static const Ref<geom::ColorTransform> identity = make<geom::ColorTransform>();
  return mColorTransform ? *mColorTransform : *identity;
}

void DisplayObject::setColorTransform(const geom::ColorTransform& value) {
  mColorTransform = value.clone();
  invalidate();
}

}  // namespace host::display
