// A region of another texture (its parent), shown without copying pixels. It may carry a trim
// frame (a quad sized to the frame shows the region where it sat in the untrimmed image) and
// may be stored turned by a quarter turn inside its parent. Sub-textures nest: texture
// coordinates pass through every level's region up to the concrete texture.
//
// Ownership: holds its parent; disposes it only when built with ownsParent. Immutable.
#pragma once

#include "engine/textures/Texture.h"
#include "host/geom/Matrix.h"

namespace engine::textures {

class SubTexture : public Texture {
 public:
  // region null: the whole parent. Region and frame are copied.
  explicit SubTexture(const host::Ref<Texture>& parent,
                      const host::geom::Rectangle* region = nullptr, bool ownsParent = false,
                      const host::geom::Rectangle* frame = nullptr, bool rotated = false);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void dispose() override;
  // With a frame, `count` must be 4 (a quad): ArgumentError "Textures with a frame can only be
  // used on quads" otherwise, raised after the coordinates were adjusted.
  void adjustVertexData(utils::VertexData& vertexData, int vertexID, int count) override;
  // Indices outside the list throw RangeError before anything is written.
  void adjustTexCoords(std::vector<double>& texCoords, int startIndex = 0, int stride = 0,
                       int count = -1) override;
  const host::geom::Rectangle* frame() const override { return mHasFrame ? &mFrame : nullptr; }
  bool repeat() const override;
  double width() const override { return mWidth; }
  double height() const override { return mHeight; }
  double nativeWidth() const override;
  double nativeHeight() const override;
  double scale() const override;
  host::gpu::textures::TextureBase* base() const override;
  ConcreteTexture* root() const override;
  std::string format() const override;
  bool mipMapping() const override;
  bool premultipliedAlpha() const override;

  const host::Ref<Texture>& parent() const { return mParent; }
  bool ownsParent() const { return mOwnsParent; }
  bool rotated() const { return mRotated; }
  // In the parent's points.
  const host::geom::Rectangle& region() const { return mRegion; }
  // The region in the parent's texture coordinates (this level only).
  host::geom::Rectangle clipping() const;
  // Maps this texture's coordinates (0 to 1) to the parent's.
  const host::geom::Matrix& transformationMatrix() const { return mTransformationMatrix; }

 private:
  host::Ref<Texture> mParent;
  bool mOwnsParent;
  host::geom::Rectangle mRegion;
  host::geom::Rectangle mFrame;
  bool mHasFrame;
  bool mRotated;
  double mWidth;
  double mHeight;
  host::geom::Matrix mTransformationMatrix;
};

}  // namespace engine::textures
