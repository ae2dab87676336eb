// What the nine-slice, three-slice and tiled images share: a sprite whose only child is a quad
// batch rebuilt from a template image at validation, validated by the validation queue like a
// control (queued when invalidated, once per frame, or at once when rendered, flattened or
// asked), hit-tested and bounded by the drawn area (0, 0, width, height) alone.
//
// Subclasses fill the batch in `rebuild`; any change of a property rebuilds every quad.
//
// Ownership: the batch is a child and is disposed with the image; the template images and
// the textures are not disposed by the image.
#pragma once

#include <cstdint>
#include <string>

#include "engine/display/QuadBatch.h"
#include "engine/display/Sprite.h"
#include "host/geom/Rectangle.h"
#include "widgets/core/IValidating.h"

namespace widgets::core {
class ValidationQueue;
}

namespace widgets::display {

class BatchedImage : public engine::display::Sprite, public virtual core::IValidating {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  virtual double textureScale() const { return _textureScale; }
  virtual void setTextureScale(double value);
  virtual const std::string& smoothing() const { return _smoothing; }
  // "none", "bilinear" or "trilinear"; another mode throws ArgumentError
  // "Invalid smoothing mode: " and the mode, storing nothing.
  virtual void setSmoothing(const std::string& value);
  virtual uint32_t color() const { return _color; }
  virtual void setColor(uint32_t value);
  virtual bool useSeparateBatch() const { return _useSeparateBatch; }
  virtual void setUseSeparateBatch(bool value);
  int32_t depth() const override { return _depth; }
  // Rebuilds the batch when a property changed; re-entered, it queues the image instead.
  void validate() override;
  virtual void setSize(double width, double height);

  // The drawn size, unaffected by the image's own scale and rotation.
  double width() const override { return _width; }
  void setWidth(double value) override;
  double height() const override { return _height; }
  void setHeight(double value) override;

  void render(engine::core::RenderSupport& support, double parentAlpha) override;
  host::Ref<engine::display::DisplayObject> hitTest(const host::geom::Point& localPoint,
                                                    bool forTouch = false) override;
  host::geom::Rectangle getBounds(const engine::display::DisplayObject* targetSpace,
                                  host::geom::Rectangle* resultRect = nullptr) const override;

  // internal:
  engine::display::QuadBatch& batch() { return *_batch; }
  bool isInvalid() const { return _isInvalid; }

 protected:
  BatchedImage();

  // Marks the image changed and queues it when it was valid.
  void invalidate();
  // Empties nothing: the batch is reset and given its batching mode before this is called.
  virtual void rebuild(engine::display::QuadBatch& batch) = 0;
  // Adds the template image to the batch as one quad.
  void addToBatch(engine::display::Image& image);

 private:
  void flattenHandler();
  void addedToStageHandler();

  double _width;
  double _height;
  double _textureScale = 1;
  std::string _smoothing = "bilinear";
  uint32_t _color = 0xFFFFFF;
  bool _useSeparateBatch = true;
  bool _changed = true;
  host::geom::Rectangle _hitArea;
  host::Ref<engine::display::QuadBatch> _batch;
  bool _isValidating = false;
  // A new image is invalid, but queued only once it joins the stage.
  bool _isInvalid = true;
  host::Weak<core::ValidationQueue> _validationQueue;
  int32_t _depth = -1;
};

}  // namespace widgets::display
