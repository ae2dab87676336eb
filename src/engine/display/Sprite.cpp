/*
 * Draws a container child by child or, once flattened, from a cached list of quad batches, and
 * cuts drawing, hit tests and bounds to an optional rectangle. A flatten request only sets flags;
 * the next render compiles the subtree, and later renders replay the batches with the matrix,
 * alpha and blend mode then in force. Intermediate results go through helper objects shared by all
 * sprites, so this code has to stay on one thread.
 */
#include "engine/display/Sprite.h"

#include <algorithm>
#include <limits>

#include "engine/core/RenderSupport.h"
#include "engine/display/BlendMode.h"
#include "engine/display/QuadBatch.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/utils/MatrixUtil.h"
#include "engine/utils/RectangleUtil.h"
#include "host/core/ClassInfo.h"

namespace engine::display {

using host::Ref;
using host::geom::Matrix;
using host::geom::Matrix3D;
using host::geom::Point;
using host::geom::Rectangle;

namespace {
// A value in these helpers lasts only until the next sprite uses them, so each is consumed or
// copied before any child is drawn.
Matrix sHelperMatrix;
Point sHelperPoint;
Rectangle sHelperRect;
Matrix3D sHelperMatrix3D;
}  // namespace

Sprite::Sprite() = default;

Sprite::~Sprite() = default;

const host::ClassInfo& Sprite::staticClassInfo() {
  static const host::ClassInfo info("engine.display::Sprite",
                                    &DisplayObjectContainer::staticClassInfo());
  return info;
}

const host::ClassInfo& Sprite::classInfo() const { return staticClassInfo(); }

void Sprite::dispose() {
  disposeFlattenedContents();
  DisplayObjectContainer::dispose();
}

void Sprite::disposeFlattenedContents() {
  QuadBatch::disposeFilterOutputs(mFlattenedFilterOutputs);
  if (!mFlattenedContents) return;
  // Taken out first: a batch's disposal never sees a half-cleared list.
  std::vector<Ref<QuadBatch>> batches = std::move(*mFlattenedContents);
  // Moving from the list leaves the optional engaged. Without this reset isFlattened would go on
  // returning true and render would draw an empty list instead of the children.
  mFlattenedContents.reset();
  for (const Ref<QuadBatch>& batch : batches) batch->dispose();
}

void Sprite::flatten(bool ignoreChildOrder) {
  mFlattenRequested = true;
  mFlattenOptimized = ignoreChildOrder;
  // The flags are set first, so a listener that asks isFlattened already gets true. Changes that
  // listeners make to the subtree still get into the compilation, which waits for the next render.
  broadcastEventWith(events::Event::FLATTEN);
}

void Sprite::unflatten() {
  // This also cancels a request that no render has served yet.
  mFlattenRequested = false;
  disposeFlattenedContents();
}

bool Sprite::isFlattened() const { return mFlattenedContents.has_value() || mFlattenRequested; }

Rectangle* Sprite::clipRect() { return mClipRect.get(); }

void Sprite::setClipRect(const Rectangle* value) {
  // Updating in place keeps a pointer obtained from clipRect valid; passing null frees the
  // rectangle and ends that pointer's life.
  if (mClipRect && value != nullptr)
    mClipRect->setTo(value->x, value->y, value->width, value->height);
  else
    mClipRect = value != nullptr ? std::make_unique<Rectangle>(*value) : nullptr;
}

std::optional<Rectangle> Sprite::getClipRect(const DisplayObject* targetSpace,
                                             Rectangle* resultRect) const {
  if (!mClipRect) return std::nullopt;

  getTransformationMatrix(targetSpace, &sHelperMatrix);
  double minX = std::numeric_limits<double>::max(), maxX = -minX;
  double minY = minX, maxY = -minX;
  const Rectangle& clip = *mClipRect;
  const double xs[4] = {clip.left(), clip.left(), clip.right(), clip.right()};
  const double ys[4] = {clip.top(), clip.bottom(), clip.top(), clip.bottom()};
  // All four corners count, because a rotation can make any of them the extreme one. A 10 × 20
  // clip at the origin under a turn that maps (x, y) to (-y, x) gives x from -20 to 0 and y from 0
  // to 10.
  for (int i = 0; i < 4; ++i) {
    utils::MatrixUtil::transformCoords(sHelperMatrix, xs[i], ys[i], &sHelperPoint);
    minX = std::min(minX, sHelperPoint.x);
    maxX = std::max(maxX, sHelperPoint.x);
    minY = std::min(minY, sHelperPoint.y);
    maxY = std::max(maxY, sHelperPoint.y);
  }
  Rectangle result(minX, minY, maxX - minX, maxY - minY);
  if (resultRect != nullptr) *resultRect = result;
  return result;
}

Ref<DisplayObject> Sprite::hitTest(const Point& localPoint, bool forTouch) {
  if (mClipRect && !mClipRect->containsPoint(localPoint)) return nullptr;
  return DisplayObjectContainer::hitTest(localPoint, forTouch);
}

Rectangle Sprite::getBounds(const DisplayObject* targetSpace, Rectangle* resultRect) const {
  Rectangle bounds = DisplayObjectContainer::getBounds(targetSpace);
  if (mClipRect) {
    // The dereference relies on getClipRect returning a value whenever a clip rectangle is set; an
    // override has to keep to that.
    Rectangle clip = *getClipRect(targetSpace);
    utils::RectangleUtil::intersect(bounds, clip, &bounds);
  }
  if (resultRect != nullptr) *resultRect = bounds;
  return bounds;
}

void Sprite::render(core::RenderSupport& support, double parentAlpha) {
  if (mClipRect) {
    getClipRect(stage(), &sHelperRect);
    const Rectangle& clip = support.pushClipRect(sHelperRect);
    if (clip.isEmpty()) {
      // Nothing of the subtree can show: the enclosing clip rectangles leave no room.
      support.popClipRect();
      return;
    }
  }

  if (mFlattenedContents || mFlattenRequested) {
    // Only a first request needs a new list; a later one hands the old list to compile, which
    // reuses its batches.
    if (!mFlattenedContents) mFlattenedContents.emplace();
    if (mFlattenRequested) {
      // The outputs of the previous compilation go once the new batches no longer need them.
      std::vector<Ref<QuadBatch>> previousOutputs = std::move(mFlattenedFilterOutputs);
      mFlattenedFilterOutputs.clear();
      // The destructor runs when this block is left, also through an exception from compile or
      // optimize.
      struct DisposePrevious {
        std::vector<Ref<QuadBatch>>& outputs;
        ~DisposePrevious() { QuadBatch::disposeFilterOutputs(outputs); }
      } disposePrevious{previousOutputs};
      QuadBatch::compile(*this, *mFlattenedContents, &mFlattenedFilterOutputs);
      if (mFlattenOptimized) QuadBatch::optimize(*mFlattenedContents);
      support.applyClipRect();
      // Cleared last, so a compilation that throws leaves the request standing for the next
      // render.
      mFlattenRequested = false;
    }

    const double alpha = parentAlpha * this->alpha();
    // What the render state had batched so far goes first. The matrix is taken afterwards (and
    // copied): finishing a batch reuses the render state's matrix object.
    support.finishQuadBatch();
    sHelperMatrix3D.copyFrom(support.mvpMatrix3D());
    // renderCustom leaves counting to its caller, so a list of three batches adds three here.
    support.raiseDrawCount(uint32_t(mFlattenedContents->size()));

    const std::string& inherited = support.blendMode();
    for (const Ref<QuadBatch>& batch : *mFlattenedContents) {
      const std::string& own = batch->blendMode();
      batch->renderCustom(sHelperMatrix3D, alpha, own == BlendMode::AUTO ? inherited : own);
    }
  } else {
    DisplayObjectContainer::render(support, parentAlpha);
  }

  // Balances the push at the top. The clip rectangle must not be set or removed while the subtree
  // is drawn, or pushes and pops no longer match.
  if (mClipRect) support.popClipRect();
}

}  // namespace engine::display
