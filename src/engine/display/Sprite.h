// The plain, concrete container that screens, popups, entities and controls build on. Beyond
// the container it offers flattening, which compiles the whole subtree into a cached list of
// quad batches drawn with one call each until the sprite is flattened again or unflattened, and
// a clip rectangle in the sprite's own space that limits drawing (through the GPU scissor), hit
// tests and bounds.
//
// Ownership: the sprite owns its flattened batches (with the filter outputs they draw from)
// and its clip rectangle (a private copy).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "host/geom/Rectangle.h"

namespace engine::display {

class QuadBatch;

class Sprite : public DisplayObjectContainer {
 public:
  Sprite();
  ~Sprite() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Disposes the flattened batches, then the container.
  void dispose() override;
  // The container's bounds, cut to the clip rectangle.
  host::geom::Rectangle getBounds(const DisplayObject* targetSpace,
                                  host::geom::Rectangle* resultRect = nullptr) const override;
  // Nothing is hit outside the clip rectangle.
  host::Ref<DisplayObject> hitTest(const host::geom::Point& localPoint,
                                   bool forTouch = false) override;
  void render(core::RenderSupport& support, double parentAlpha) override;

  // Requests a compilation of the subtree at the next render (again on a flattened sprite, to
  // show changes made since) and broadcasts "flatten" to the subtree first.
  virtual void flatten(bool ignoreChildOrder = false);
  // Drops the compiled batches: the children are drawn normally again.
  virtual void unflatten();
  // Compiled batches exist or a compilation is requested.
  virtual bool isFlattened() const;
  // The stored rectangle itself (null without one): changing it changes the clip.
  virtual host::geom::Rectangle* clipRect();
  // Stores a copy (null removes clipping); an existing rectangle is updated in place.
  virtual void setClipRect(const host::geom::Rectangle* value);
  // The clip rectangle's axis-aligned bounds in targetSpace; nullopt without one.
  virtual std::optional<host::geom::Rectangle> getClipRect(
      const DisplayObject* targetSpace, host::geom::Rectangle* resultRect = nullptr) const;

 private:
  void disposeFlattenedContents();

  std::optional<std::vector<host::Ref<QuadBatch>>> mFlattenedContents;
  // Filter outputs whose textures the flattened batches sample; released with them.
  std::vector<host::Ref<QuadBatch>> mFlattenedFilterOutputs;
  bool mFlattenRequested = false;
  bool mFlattenOptimized = false;
  std::unique_ptr<host::geom::Rectangle> mClipRect;
};

}  // namespace engine::display
