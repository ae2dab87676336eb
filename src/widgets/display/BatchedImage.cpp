/*
 * Draws its images through one quad batch that is refilled only after something changed. Setters
 * record the new value and call invalidate, which marks the object and puts it in the validation
 * queue; validate then empties the batch and calls rebuild, which can add images through
 * addToBatch. The queue is known only once the object has been added to the stage. Size, bounds
 * and hit tests rest on _hitArea, not on the batch.
 */
#include "widgets/display/BatchedImage.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/display/Image.h"
#include "engine/events/Event.h"
#include "engine/textures/TextureSmoothing.h"
#include "host/core/Error.h"
#include "widgets/core/ValidationQueue.h"
#include "widgets/utils/display/getDisplayObjectDepthFromStage.h"
#include "widgets/utils/display/transformedBounds.h"

namespace widgets::display {

using engine::display::DisplayObject;
using host::Ref;
using host::geom::Point;
using host::geom::Rectangle;

// The sizes start as NaN, which equals nothing, so the first setWidth or setHeight passes the
// equality test with any value, 0 included.
BatchedImage::BatchedImage()
    : _width(std::numeric_limits<double>::quiet_NaN()),
      _height(std::numeric_limits<double>::quiet_NaN()),
      _batch(host::make<engine::display::QuadBatch>()) {
  // Touches are answered by this object's own hitTest, not by the batch.
  _batch->setTouchable(false);
  addChild(_batch);
  addEventListener(engine::events::Event::FLATTEN,
                   host::Function(this, &BatchedImage::flattenHandler));
  addEventListener(engine::events::Event::ADDED_TO_STAGE,
                   host::Function(this, &BatchedImage::addedToStageHandler));
}

const host::ClassInfo& BatchedImage::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.display::BatchedImage", &Sprite::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        t.add("textureScale", &BatchedImage::textureScale, &BatchedImage::setTextureScale);
        t.add("smoothing", &BatchedImage::smoothing, &BatchedImage::setSmoothing);
        t.add("color", &BatchedImage::color, &BatchedImage::setColor);
        t.add("useSeparateBatch", &BatchedImage::useSeparateBatch,
              &BatchedImage::setUseSeparateBatch);
        t.add("depth", &BatchedImage::depth);
      });
  return info;
}
const host::ClassInfo& BatchedImage::classInfo() const { return staticClassInfo(); }

void BatchedImage::setTextureScale(double value) {
  if (_textureScale == value) return;
  _textureScale = value;
  invalidate();
}

void BatchedImage::setSmoothing(const std::string& value) {
  // Checked before anything is stored, so a bad mode leaves the old one in force.
  if (!engine::textures::TextureSmoothing::isValid(value))
    throw host::ArgumentError("Invalid smoothing mode: " + value);
  if (_smoothing == value) return;
  _smoothing = value;
  invalidate();
}

void BatchedImage::setColor(uint32_t value) {
  if (_color == value) return;
  _color = value;
  invalidate();
}

void BatchedImage::setUseSeparateBatch(bool value) {
  if (_useSeparateBatch == value) return;
  _useSeparateBatch = value;
  invalidate();
}

void BatchedImage::setWidth(double value) {
  if (_width == value) return;
  // Updated at once, so hit tests and bounds follow the new width before the batch is rebuilt.
  _hitArea.width = value;
  _width = value;
  invalidate();
}

void BatchedImage::setHeight(double value) {
  if (_height == value) return;
  _hitArea.height = value;
  _height = value;
  invalidate();
}

void BatchedImage::setSize(double width, double height) {
  setWidth(width);
  setHeight(height);
}

void BatchedImage::invalidate() {
  _changed = true;
  // Already marked, so it is not queued again: setSize changes two values but queues once.
  if (_isInvalid) return;
  _isInvalid = true;
  // Without a queue only the mark stays, and addedToStageHandler does the queueing later.
  if (core::ValidationQueue* queue = _validationQueue.get()) queue->addControl(this, false);
}

void BatchedImage::validate() {
  if (!_isInvalid) return;
  // Reached when validate is called again from within rebuild; it is put back in the queue instead
  // of recursing.
  if (_isValidating) {
    if (core::ValidationQueue* queue = _validationQueue.get()) queue->addControl(this, true);
    return;
  }
  _isValidating = true;
  // Clears the flag on every way out. If rebuild throws, _changed and _isInvalid stay set, so a
  // later validate tries again.
  struct End {
    BatchedImage& image;
    ~End() { image._isValidating = false; }
  } end{*this};
  if (_changed) {
    _batch->setBatchable(!_useSeparateBatch);
    // Without the reset the new images would be added on top of the old ones.
    _batch->reset();
    rebuild(*_batch);
  }
  _changed = false;
  _isInvalid = false;
}

void BatchedImage::addToBatch(engine::display::Image& image) {
  // Smoothing and color are written to the caller's image before it is added and stay on it
  // afterwards.
  image.setSmoothing(_smoothing);
  image.setColor(_color);
  _batch->addImage(image, 1.0, nullptr, {});
}

void BatchedImage::render(engine::core::RenderSupport& support, double parentAlpha) {
  // Catches changes made since the queue last ran, so stale content is not drawn.
  if (_isInvalid) validate();
  Sprite::render(support, parentAlpha);
}

Ref<DisplayObject> BatchedImage::hitTest(const Point& localPoint, bool forTouch) {
  // Visibility and touchability count only for touches; other hit tests look at the area alone.
  if (forTouch && (!visible() || !touchable())) return nullptr;
  if (!_hitArea.containsPoint(localPoint)) return nullptr;
  return Ref<DisplayObject>(this);
}

Rectangle BatchedImage::getBounds(const DisplayObject* targetSpace, Rectangle* resultRect) const {
  // Stands in when the caller passes no rectangle; the result is returned by value, so it outlives
  // this local.
  Rectangle local;
  return utils::display::transformedBounds(*this, targetSpace, _hitArea,
                                           resultRect ? *resultRect : local);
}

// Brings the batch up to date when the object is flattened.
void BatchedImage::flattenHandler() { validate(); }

void BatchedImage::addedToStageHandler() {
  _depth = utils::display::getDisplayObjectDepthFromStage(*this);
  _validationQueue = host::Weak<core::ValidationQueue>(
      core::ValidationQueue::forEngine(engine::core::Engine::current()));
  // Changes made before this point found no queue, so the object is queued now.
  if (_isInvalid) {
    if (core::ValidationQueue* queue = _validationQueue.get()) queue->addControl(this, false);
  }
}

}  // namespace widgets::display
