/*
 * Draws a tree of display objects and finds which of them a mouse point belongs to. A full picture
 * is built from back to front: background colour, GPU surfaces, then the native children, with
 * transform and alpha accumulated on the way down. The mouse lookup walks the children in reverse,
 * so what was drawn last is met first. Size and focus are stored before their events go out, so
 * listeners already read the new state.
 */
#include "host/display/Stage.h"

#include <algorithm>
#include <cmath>

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/display/BitmapData.h"
#include "host/display/NativeCanvas.h"
#include "host/events/Event.h"
#include "host/runtime/RunLoop.h"

namespace host::display {

namespace {

// Draws an object, then its children over it. Alpha multiplies down the tree: a child at 0.5 in a
// parent at 0.5 draws at 0.25, and a fully clear parent skips its whole branch.
void drawTree(const DisplayObject& object, NativeCanvas& canvas, const geom::Matrix& parent,
              double parentAlpha) {
  if (!object.visible() || object.isMask()) return;
  const double alpha = parentAlpha * std::clamp(object.alpha(), 0.0, 1.0);
  if (!(alpha > 0)) return;
  geom::Matrix m = object.transformMatrix();
  m.concat(parent);
  // A mask clips to its bounds on the canvas, within any clip already set.
  const geom::Rectangle outerClip = canvas.clip();
  if (const Ref<DisplayObject>& mask = object.mask()) {
    geom::Rectangle bounds = mask->getBounds(nullptr);
    // The mask is placed by its own concatenated matrix, not by m, so it may sit elsewhere in the
    // tree. A rotated mask clips to the upright box around its corners, not to its outline.
    geom::Matrix toCanvas = mask->concatenatedMatrix();
    const geom::Point corners[4] = {
        toCanvas.transformPoint({bounds.x, bounds.y}),
        toCanvas.transformPoint({bounds.x + bounds.width, bounds.y}),
        toCanvas.transformPoint({bounds.x, bounds.y + bounds.height}),
        toCanvas.transformPoint({bounds.x + bounds.width, bounds.y + bounds.height})};
    double x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const geom::Point& p : corners) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // Nested masks only narrow the clip: 0 to 100 outside and 50 to 150 inside leave 50 to 100.
    canvas.setClip(outerClip.intersection(geom::Rectangle(x0, y0, x1 - x0, y1 - y0)));
  }
  object.drawContent(canvas, m, alpha);
  if (auto* container = dynamic_cast<const DisplayObjectContainer*>(&object)) {
    // Held: drawing runs no listeners, but the list must not move under the walk.
    const std::vector<Ref<DisplayObject>> children = container->children();
    for (const Ref<DisplayObject>& child : children) drawTree(*child, canvas, m, alpha);
  }
  // Put back so that siblings drawn later are not cut by this mask.
  if (object.mask()) canvas.setClip(outerClip);
}

// Judges by visibility, alpha and content bounds without drawing, and stops at the first
// descendant that has something to show.
bool showsAnything(const DisplayObject& object) {
  if (!object.visible() || !(object.alpha() > 0)) return false;
  if (!object.contentBounds().isEmpty()) return true;
  if (auto* container = dynamic_cast<const DisplayObjectContainer*>(&object)) {
    for (const Ref<DisplayObject>& child : container->children()) {
      if (showsAnything(*child)) return true;
    }
  }
  return false;
}

// What a mouse hit on `object` found: whether its picture is under the point, and the object
// that takes the event (null when only objects that take none are under it).
struct Hit {
  bool hit = false;
  InteractiveObject* target = nullptr;
};

// Tries the children from last to first, then the object's own content, which lies beneath them.
// The target in the result is a plain pointer that owns nothing.
Hit hitNative(DisplayObject& object, const geom::Point& stagePoint) {
  if (!object.visible() || object.isMask()) return {};
  auto* interactive = dynamic_cast<InteractiveObject*>(&object);
  InteractiveObject* self = interactive && interactive->mouseEnabled() ? interactive : nullptr;
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
    const std::vector<Ref<DisplayObject>> children = container->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      const Hit hit = hitNative(**it, stagePoint);
      if (!hit.hit) continue;
      if (hit.target && container->mouseChildren()) return hit;
      // A picture that takes no event itself leaves it to this container; a container that
      // takes none either lets it through to what lies beneath.
      if (self) return {true, self};
    }
  }
  // The point is taken into local space, where the bounds are upright even for a rotated object. A
  // hit therefore goes by the bounds, not by the drawn outline.
  const geom::Rectangle content = object.contentBounds();
  if (content.isEmpty()) return {};
  geom::Matrix toLocal = object.concatenatedMatrix();
  toLocal.invert();
  const geom::Point local = toLocal.transformPoint(stagePoint);
  if (!content.contains(local.x, local.y)) return {};
  // Returning no hit lets the search go on beneath. An object that is not interactive does report
  // a hit, with a null target, and its container decides.
  if (interactive && !self) return {};  // not mouse enabled: transparent
  return {true, self};
}

}  // namespace

// Falls back to the stage itself when no child takes the event, so the result is not null.
Ref<InteractiveObject> Stage::mouseTarget(double x, double y) {
  const std::vector<Ref<DisplayObject>> list = children();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const Hit hit = hitNative(**it, geom::Point(x, y));
    if (hit.target) return Ref<InteractiveObject>(hit.target);
    if (hit.hit) break;  // a picture right on the stage: the stage's
  }
  return Ref<InteractiveObject>(this);
}

Stage::Stage(int32_t width, int32_t height)
    : mStageWidth(std::max(1, width)), mStageHeight(std::max(1, height)) {
  mGpuSurfaces.push_back(make<GpuSurface>());
}

const ClassInfo& Stage::staticClassInfo() {
  static const ClassInfo info("host.display::Stage", &DisplayObjectContainer::staticClassInfo(),
                              ClassKind::Sealed, [](PropertyTable& t) {
                                t.add("stageWidth", &Stage::stageWidth);
                                t.add("stageHeight", &Stage::stageHeight);
                                t.add("fullScreenWidth", &Stage::fullScreenWidth);
                                t.add("fullScreenHeight", &Stage::fullScreenHeight);
                                t.add("frameRate", &Stage::frameRate, &Stage::setFrameRate);
                                t.add("color", &Stage::color, &Stage::setColor);
                                t.add("contentsScaleFactor", &Stage::contentsScaleFactor);
                              });
  return info;
}
const ClassInfo& Stage::classInfo() const { return staticClassInfo(); }

double Stage::frameRate() const { return runtime::RunLoop::frameRate(); }

void Stage::setFrameRate(double value) { runtime::RunLoop::setFrameRate(value); }

void Stage::setAlign(std::string_view value) { mAlign = std::string(value); }

void Stage::setScaleMode(std::string_view value) {
  if (value != StageScaleMode::EXACT_FIT && value != StageScaleMode::NO_BORDER &&
      value != StageScaleMode::NO_SCALE && value != StageScaleMode::SHOW_ALL)
    throw ArgumentError("Invalid scale mode: \"" + std::string(value) + "\".");
  mScaleMode = std::string(value);
}

void Stage::setColor(uint32_t value) {
  // The top byte is dropped before the comparison, so 0xFF123456 after 0x123456 causes no redraw.
  value &= 0xFFFFFF;
  if (value == mColor) return;
  mColor = value;
  invalidateNativeList();
}

InteractiveObject* Stage::focus() const {
  // The stored object may have left this stage since it got the focus. It then counts as no focus,
  // though the field still holds it.
  InteractiveObject* object = mFocus.get();
  return object && object->stage() == this ? object : nullptr;
}

void Stage::setFocus(InteractiveObject* object) {
  // Focus on the stage itself is kept as no focus.
  if (object == this) object = nullptr;
  Ref<InteractiveObject> old(focus());
  // focus() gives null for an object that has left the stage, so a null request can match here
  // while mFocus still holds that object. Storing it clears the leftover without events.
  if (old.get() == object) {
    mFocus = object;
    return;
  }
  mFocus = object;
  // Objects show whether they have the focus (a text field its caret).
  invalidateNativeList();
  // The object losing the keyboard hears it first.
  if (old) {
    old->dispatchEvent(make<events::Event>("focusOut", true));
  }
  // A focusOut listener may have moved the focus or removed the object, so focusIn is sent only if
  // the object still holds it.
  if (Ref<InteractiveObject> gained{focus()}; gained && gained.get() == object) {
    gained->dispatchEvent(make<events::Event>("focusIn", true));
  }
}

void Stage::setScriptView(const geom::Rectangle& viewPort, double designWidth,
                          double designHeight) {
  // A view that could not map a point (empty or not finite) is no view.
  const bool usable = std::isfinite(viewPort.x) && std::isfinite(viewPort.y) &&
                      std::isfinite(viewPort.width) && std::isfinite(viewPort.height) &&
                      viewPort.width > 0 && viewPort.height > 0 && std::isfinite(designWidth) &&
                      std::isfinite(designHeight) && designWidth > 0 && designHeight > 0;
  // The view set before stays in force.
  if (!usable) return;
  mScriptView = ScriptView{viewPort, designWidth, designHeight};
}

void Stage::setSize(int32_t width, int32_t height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // Compared after raising to 1, so asking a 1 x 1 stage for 0 x 0 sends no resize event.
  if (width == mStageWidth && height == mStageHeight) return;
  mStageWidth = width;
  mStageHeight = height;
  invalidateNativeList();
  dispatchEvent(make<events::Event>(std::string(events::Event::RESIZE)));
}

void Stage::setContentsScaleFactor(double value) {
  // Zero, negative, NaN and infinite factors are ignored and the last good one stays.
  if (value > 0 && std::isfinite(value)) mContentsScaleFactor = value;
}

bool Stage::hasVisibleNativeContent() const {
  for (const Ref<DisplayObject>& child : children()) {
    if (showsAnything(*child)) return true;
  }
  return false;
}

void Stage::drawGpuSurfaces(NativeCanvas& canvas) const {
  for (const Ref<GpuSurface>& surface : mGpuSurfaces) {
    const Ref<gpu::GpuContext>& context = surface->gpuContext();
    if (!surface->visible() || !context || !context->usable()) continue;
    const int width = std::min(context->backBufferWidth(), BitmapData::kMaxSide);
    const int height = std::min(context->backBufferHeight(), BitmapData::kMaxSide);
    if (width <= 0 || height <= 0) continue;
    Ref<BitmapData> frame = make<BitmapData>(width, height, false);
    context->drawToBitmapData(frame);
    // The back buffer is opaque: it replaces what lies beneath, at whole pixels.
    const int left = static_cast<int>(std::clamp(std::floor(surface->x()), -1e6, 1e6));
    const int top = static_cast<int>(std::clamp(std::floor(surface->y()), -1e6, 1e6));
    const std::span<const uint32_t> source = frame->pixels();
    std::span<uint32_t> target = canvas.pixels();
    // Both loops are cut to the canvas: with left at -10, x starts at 10 and source column 10
    // lands in canvas column 0. Limiting the offsets to a million either way keeps these sums
    // within int.
    for (int y = std::max(0, -top); y < height && top + y < canvas.height(); ++y) {
      for (int x = std::max(0, -left); x < width && left + x < canvas.width(); ++x) {
        // Written straight to the pixels and not through blend, so the canvas clip has no effect
        // here.
        target[static_cast<size_t>(top + y) * canvas.width() + (left + x)] =
            0xFF000000u | source[static_cast<size_t>(y) * width + x];
      }
    }
  }
}

NativeCanvas Stage::drawScreen() const {
  NativeCanvas canvas(mStageWidth, mStageHeight, opaqueColor());
  // The surfaces overwrite whatever is there, so the native list has to be drawn after them or it
  // would be lost under them.
  drawGpuSurfaces(canvas);
  drawNativeList(canvas);
  return canvas;
}

void Stage::drawNativeList(NativeCanvas& canvas) const {
  const std::vector<Ref<DisplayObject>> list = children();
  for (const Ref<DisplayObject>& child : list) drawTree(*child, canvas, geom::Matrix(), 1.0);
}

}  // namespace host::display
