/*
 * Runs the root of the display tree: it sends the frame event, derives the 3D camera, draws the
 * tree into a bitmap and claims hits that no child takes. advanceTime refills one stored event and
 * broadcasts it, while getChildEventListeners supplies the registry as its receivers instead of a
 * walk through the tree. The camera is not stored as a setting: it follows from stage size, field
 * of view and projection offset whenever it is asked for, and drawToBitmapData passes it on to the
 * projection.
 */
#include "engine/display/Stage.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/RenderSupport.h"
#include "engine/utils/MatrixUtil.h"
#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "host/display/BitmapData.h"
#include "host/errors/IllegalOperationError.h"
#include "host/gpu/GpuContext.h"

namespace engine::display {

using host::Ref;
using host::geom::Matrix3D;
using host::geom::Point;
using host::geom::Vector3D;

// The frame event is created once here and reused by advanceTime for the stage's whole life.
Stage::Stage(int width, int height, uint32_t color)
    : mWidth(width),
      mHeight(height),
      mColor(color),
      mEnterFrameEvent(host::make<events::EnterFrameEvent>(events::Event::ENTER_FRAME, 0.0)) {}

const host::ClassInfo& Stage::staticClassInfo() {
  static const host::ClassInfo info(
      "engine.display::Stage", &DisplayObjectContainer::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        t.add("color", &Stage::color, &Stage::setColor);
        t.add("stageWidth", &Stage::stageWidth, &Stage::setStageWidth);
        t.add("stageHeight", &Stage::stageHeight, &Stage::setStageHeight);
        t.add("focalLength", &Stage::focalLength, &Stage::setFocalLength);
        t.add("fieldOfView", &Stage::fieldOfView, &Stage::setFieldOfView);
      });
  return info;
}

const host::ClassInfo& Stage::classInfo() const { return staticClassInfo(); }

void Stage::advanceTime(double passedTime) {
  // The reset also clears the target and both stop flags, so a listener that stopped the event in
  // one frame does not silence it in the next.
  mEnterFrameEvent->reset(events::Event::ENTER_FRAME, false, passedTime);
  broadcastEvent(mEnterFrameEvent);
}

void Stage::getChildEventListeners(DisplayObject* object, std::string_view eventType,
                                   std::vector<host::Ref<DisplayObject>>& listeners) {
  // The registry answers only for the stage itself; the same event type asked for another object
  // takes the inherited path. Handles are copied out, so listeners may register or unregister
  // while the collected list is worked through.
  if (eventType == events::Event::ENTER_FRAME && object == this) {
    size_t length = mEnterFrameListeners.size();
    for (size_t i = 0; i < length; ++i) listeners.push_back(mEnterFrameListeners[i]);
  } else {
    DisplayObjectContainer::getChildEventListeners(object, eventType, listeners);
  }
}

void Stage::addEnterFrameListener(DisplayObject* listener) {
  mEnterFrameListeners.emplace_back(listener);
}

void Stage::removeEnterFrameListener(DisplayObject* listener) {
  for (auto it = mEnterFrameListeners.begin(); it != mEnterFrameListeners.end(); ++it) {
    // Returning right after the erase matters, since it invalidates the iterator. An object
    // registered twice therefore stays registered once.
    if (it->get() == listener) {
      mEnterFrameListeners.erase(it);
      return;
    }
  }
}

// The angle is in radians: a width of 800 and an angle of 1.0 give 800 / (2 · 0.5463), about 732.
double Stage::focalLength() const { return mWidth / (2.0 * std::tan(mFieldOfView / 2.0)); }

// Only the angle is kept. With width 800, a value of 400 stores 2 · atan(1) = π/2; widening the
// stage to 1600 later makes focalLength() return 800.
void Stage::setFocalLength(double value) { mFieldOfView = 2.0 * std::atan(mWidth / (2.0 * value)); }

// Copies the coordinates into the existing point, so references handed out by projectionOffset()
// stay valid.
void Stage::setProjectionOffset(const Point& value) { mProjectionOffset.setTo(value.x, value.y); }

Vector3D Stage::getCameraPosition(const DisplayObject* space, Vector3D* result) const {
  Matrix3D m = getTransformationMatrix3D(space);
  // The camera sits before the stage centre at negative z: 800 × 600 without an offset gives about
  // (400, 300, -732) before conversion into the given space.
  return utils::MatrixUtil::transformCoords3D(m, mWidth / 2.0 + mProjectionOffset.x,
                                              mHeight / 2.0 + mProjectionOffset.y, -focalLength(),
                                              result);
}

const Vector3D& Stage::cameraPosition() const {
  // Each call overwrites the same vector, so a reference kept by a caller changes with the next
  // call.
  getCameraPosition(nullptr, &mCameraPosition);
  return mCameraPosition;
}

Ref<host::display::BitmapData> Stage::drawToBitmapData(
    const Ref<host::display::BitmapData>& destination, bool transparent) {
  core::Engine* engine = host::notNull(core::Engine::current());
  host::gpu::GpuContext* context = host::notNull(engine->context());
  Ref<host::display::BitmapData> result = destination;
  if (!result) {
    const int pixelsPerPoint = engine->backBufferPixelsPerPoint();
    result = host::make<host::display::BitmapData>(engine->backBufferWidth() * pixelsPerPoint,
                                                   engine->backBufferHeight() * pixelsPerPoint,
                                                   transparent, 0xFFFFFFFF);
  }

  Ref<core::RenderSupport> support = host::make<core::RenderSupport>();
  // The render state's buffers are released however the drawing ends.
  struct Release {
    core::RenderSupport& support;
    // Declared after the support handle, this guard is destroyed first, while the render state
    // still exists.
    ~Release() { support.dispose(); }
  } release{*support};

  support->setRenderTarget(nullptr);
  support->setProjectionMatrix(0, 0, mWidth, mHeight, mWidth, mHeight, &cameraPosition());
  if (transparent)
    support->clear(0, 0.0);
  else
    support->clear(mColor, 1.0);
  render(*support, 1.0);
  // Quads still waiting in the batch must be drawn before the copy below, or they would be missing
  // from the bitmap.
  support->finishQuadBatch();

  // The copy comes before the present, because back buffer contents cannot be relied on
  // afterwards.
  context->drawToBitmapData(result);
  context->present();
  return result;
}

Ref<DisplayObject> Stage::hitTest(const Point& localPoint, bool forTouch) {
  if (forTouch && (!visible() || !touchable())) return nullptr;
  // Checked before the children, so parts of them that reach beyond the stage area cannot be hit
  // there.
  if (localPoint.x < 0 || localPoint.x > mWidth || localPoint.y < 0 || localPoint.y > mHeight)
    return nullptr;
  Ref<DisplayObject> target = DisplayObjectContainer::hitTest(localPoint, forTouch);
  return target ? target : Ref<DisplayObject>(this);
}

// The stage's placement is fixed.

void Stage::setWidth(double) {
  throw host::errors::IllegalOperationError("Cannot set width of stage");
}

void Stage::setHeight(double) {
  throw host::errors::IllegalOperationError("Cannot set height of stage");
}

void Stage::setX(double) {
  throw host::errors::IllegalOperationError("Cannot set x-coordinate of stage");
}

void Stage::setY(double) {
  throw host::errors::IllegalOperationError("Cannot set y-coordinate of stage");
}

void Stage::setScaleX(double) { throw host::errors::IllegalOperationError("Cannot scale stage"); }

void Stage::setScaleY(double) { throw host::errors::IllegalOperationError("Cannot scale stage"); }

void Stage::setSkewX(double) { throw host::errors::IllegalOperationError("Cannot skew stage"); }

void Stage::setSkewY(double) { throw host::errors::IllegalOperationError("Cannot skew stage"); }

void Stage::setRotation(double) {
  throw host::errors::IllegalOperationError("Cannot rotate stage");
}

void Stage::setFilter(const Ref<filters::FragmentFilter>&) {
  throw host::errors::IllegalOperationError(
      "Cannot add filter to stage. Add it to 'root' instead!");
}

}  // namespace engine::display
