// The root of the display tree: the logical coordinate system (width and height in points),
// the background colour, the camera used for 3D objects, and the registry of objects that
// listen for "enterFrame", which alone receive the per-frame event.
//
// Its own placement is fixed: setting its position, size, scale, skew, rotation or filter
// throws IllegalOperationError and changes nothing. Hit tests answer for the whole tree and
// return the stage itself where nothing else is hit inside its area.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/events/EnterFrameEvent.h"
#include "host/geom/Point.h"
#include "host/geom/Vector3D.h"

namespace host::display {
class BitmapData;
}

namespace engine::display {

class Stage : public DisplayObjectContainer {
 public:
  Stage(int width, int height, uint32_t color = 0);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Delivers this frame's enter-frame event to the registered objects, once per registration,
  // in registration order; changes to the registry take effect from the next frame.
  virtual void advanceTime(double passedTime);
  // Renders the stage through the engine's context into `destination`, or into a new bitmap of
  // the back buffer's size filled with opaque white. A transparent draw clears to transparent
  // black first, an opaque one to the stage colour. Presents the back buffer afterwards.
  virtual host::Ref<host::display::BitmapData> drawToBitmapData(
      const host::Ref<host::display::BitmapData>& destination = nullptr, bool transparent = true);
  // The camera position in the coordinates of `space` (null: the stage's own).
  virtual host::geom::Vector3D getCameraPosition(const DisplayObject* space = nullptr,
                                                 host::geom::Vector3D* result = nullptr) const;

  virtual uint32_t color() const { return mColor; }
  virtual void setColor(uint32_t value) { mColor = value; }
  virtual int stageWidth() const { return mWidth; }
  virtual void setStageWidth(int value) { mWidth = value; }
  virtual int stageHeight() const { return mHeight; }
  virtual void setStageHeight(int value) { mHeight = value; }
  // stageWidth / (2 · tan(fieldOfView / 2)).
  virtual double focalLength() const;
  virtual void setFocalLength(double value);
  virtual double fieldOfView() const { return mFieldOfView; }
  virtual void setFieldOfView(double value) { mFieldOfView = value; }
  // The stored point itself.
  virtual host::geom::Point& projectionOffset() { return mProjectionOffset; }
  virtual void setProjectionOffset(const host::geom::Point& value);
  // getCameraPosition(null) into one stored vector.
  virtual const host::geom::Vector3D& cameraPosition() const;

  void getChildEventListeners(DisplayObject* object, std::string_view eventType,
                              std::vector<host::Ref<DisplayObject>>& listeners) override;

  // Null outside (0, 0, stageWidth, stageHeight) (the edges are inside) and, with forTouch, on
  // an invisible or untouchable stage; the stage itself where no child is hit.
  host::Ref<DisplayObject> hitTest(const host::geom::Point& localPoint,
                                   bool forTouch = false) override;
  void setWidth(double value) override;
  void setHeight(double value) override;
  void setX(double value) override;
  void setY(double value) override;
  void setScaleX(double value) override;
  void setScaleY(double value) override;
  void setSkewX(double value) override;
  void setSkewY(double value) override;
  void setRotation(double value) override;
  void setFilter(const host::Ref<filters::FragmentFilter>& value) override;

  // internal:
  // Appends without checking for duplicates.
  void addEnterFrameListener(DisplayObject* listener);
  // Removes the first occurrence; nothing when the object is not registered.
  void removeEnterFrameListener(DisplayObject* listener);

 private:
  int mWidth;
  int mHeight;
  uint32_t mColor;
  double mFieldOfView = 1.0;
  host::geom::Point mProjectionOffset;
  mutable host::geom::Vector3D mCameraPosition;
  host::Ref<events::EnterFrameEvent> mEnterFrameEvent;
  // Held by Ref: an object detached without events stays registered (and alive) until it
  // loses its last "enterFrame" listener.
  std::vector<host::Ref<DisplayObject>> mEnterFrameListeners;
};

}  // namespace engine::display
