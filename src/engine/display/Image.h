// A quad that shows a texture. It keeps texture coordinates in its own vertex data (0 to 1 in
// the texture's own space) and a second, texture-adjusted copy that is rebuilt lazily, so that
// regions of an atlas map without changing the image's own coordinates.
//
// Ownership: an image references its texture and never disposes it.
#pragma once

#include <string>

#include "engine/display/Quad.h"
#include "engine/textures/Texture.h"

namespace host::display {
class Bitmap;
}

namespace engine::display {

class Image : public Quad {
 public:
  // Sized to the texture's frame when it has one, else to the texture. A null texture throws
  // ArgumentError "Texture cannot be null".
  explicit Image(const host::Ref<textures::Texture>& texture);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // An image on Texture::fromBitmap(bitmap, generateMipMaps, false, scale, "bgra", false).
  static host::Ref<Image> fromBitmap(const host::Ref<host::display::Bitmap>& bitmap,
                                     bool generateMipMaps = true, double scale = 1);

  // Sizes the image to its texture (frame size when it has one).
  virtual void readjustSize();
  virtual void setTexCoords(int vertexID, const host::geom::Point& coords);
  virtual void setTexCoordsTo(int vertexID, double u, double v);
  // The unadjusted coordinates stored in the image, not the texture's region.
  virtual host::geom::Point getTexCoords(int vertexID,
                                         host::geom::Point* resultPoint = nullptr) const;
  virtual textures::Texture* texture() const { return mTexture.get(); }
  // Null throws ArgumentError "Texture cannot be null"; the size stays until readjustSize.
  virtual void setTexture(const host::Ref<textures::Texture>& value);
  virtual const std::string& smoothing() const { return mSmoothing; }
  // "none", "bilinear" or "trilinear"; another name throws ArgumentError.
  virtual void setSmoothing(std::string value);

  void onVertexDataChanged() override;
  void copyVertexDataTo(utils::VertexData& targetData, int targetVertexID = 0) override;
  void copyVertexDataTransformedTo(utils::VertexData& targetData, int targetVertexID = 0,
                                   const host::geom::Matrix* matrix = nullptr) override;
  void render(core::RenderSupport& support, double parentAlpha) override;
  void writeTransformedVertices(float* target, const host::geom::Matrix& matrix) override;

 private:
  // Rebuilds the texture-adjusted copy of the vertices when it is out of date (made on first
  // use: images drawn only through the render state never need it).
  void updateVertexDataCache();
  // Rebuilds the draw cache below when it is out of date.
  void updateDrawCache() {
    if (mDrawCacheInvalid) rebuildDrawCache();
  }
  void rebuildDrawCache();

  host::Ref<textures::Texture> mTexture;
  bool mDrawCacheInvalid = true;
  bool mVertexDataCacheInvalid = true;
  std::string mSmoothing = "bilinear";
  // The texture-adjusted vertices as the render state's batches take them: positions as numbers
  // (transformed for every draw), colours and texture coordinates as the 32-bit floats they are
  // uploaded as. Kept in the image itself, so that drawing reads no other object.
  double mDrawPositions[8] = {};
  float mDrawAttributes[24] = {};
  host::Ref<utils::VertexData> mVertexDataCache;
};

}  // namespace engine::display
