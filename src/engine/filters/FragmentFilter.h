// A fragment filter: draws a display object (with all its children) into off-screen textures,
// runs one or more full-rectangle shader passes over them and draws the result to the current
// render target, instead of the object, below it or above it. The base owns the pass textures
// (at most two, used in turn), the one-quad vertex and index buffers, the bounds computation,
// the pass loop and the optional cache; subclasses supply their programs (`createPrograms`) and
// per-pass constants (`activate`).
//
// Ownership: a display object owns its filter and disposes it with itself. The filter owns its
// pass textures and its cache (a batch whose image owns the cache texture). A batch returned by
// `compile` that is not the cache belongs to the caller, together with its texture. The filter
// never disposes the object it is attached to. After a lost context the filter rebuilds its
// buffers, textures and programs, and a cache at the next render.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/utils/VertexData.h"
#include "host/core/Object.h"
#include "host/geom/Matrix.h"
#include "host/geom/Matrix3D.h"
#include "host/geom/Rectangle.h"

namespace host::events {
class EventDispatcher;
}
namespace host::gpu {
class GpuContext;
class GpuIndexBuffer;
class GpuProgram;
class GpuVertexBuffer;
}  // namespace host::gpu
namespace engine::core {
class RenderSupport;
}
namespace engine::display {
class DisplayObject;
class QuadBatch;
}  // namespace engine::display
namespace engine::textures {
class Texture;
}

namespace engine::filters {

class FragmentFilter : public host::Object {
 public:
  // The smallest pass-texture edge, in pixels.
  static constexpr int MIN_TEXTURE_SIZE = 64;
  static constexpr bool PMA = true;
  static constexpr const char* STD_VERTEX_SHADER = "m44 op, va0, vc0 \nmov v0, va1      \n";
  static constexpr const char* STD_FRAGMENT_SHADER = "tex oc, v0, fs0 <2d, clamp, linear, mipnone>";

  ~FragmentFilter() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Stops listening for new contexts and releases the buffers, pass textures and cache.
  virtual void dispose();
  // Draws `object` through the filter in the current mode. The caller has applied the object's
  // transformation and blend mode to the render state.
  virtual void render(display::DisplayObject& object, core::RenderSupport& support,
                      double parentAlpha);

  // Builds a cache at the next render; later renders draw only the cache.
  void cache();
  void clearCache();
  bool isCached() const { return mCache != nullptr || mCacheRequested; }

  double resolution() const { return mResolution; }
  // ArgumentError "Resolution must be > 0" for a value ≤ 0 (or not a number).
  void setResolution(double value);
  const std::string& mode() const { return mMode; }
  void setMode(std::string value) { mMode = std::move(value); }
  double offsetX() const { return mOffsetX; }
  void setOffsetX(double value) { mOffsetX = value; }
  double offsetY() const { return mOffsetY; }
  void setOffsetY(double value) { mOffsetY = value; }

  // internal:
  // The filter output of `object` as a batch in the object's own coordinate space: the cache
  // itself when one exists (it stays the filter's), else a new batch that belongs to the caller,
  // whose texture the caller disposes with it.
  host::Ref<display::QuadBatch> compile(display::DisplayObject& object);
  bool isCachedBatch(const display::QuadBatch& batch) const { return mCache.get() == &batch; }
  int numPassTextures() const { return int(mPassTextures.size()); }
  textures::Texture* passTexture(int index) const { return mPassTextures[size_t(index)].get(); }

 protected:
  // ArgumentError "At least one pass is required." for fewer than one pass.
  explicit FragmentFilter(int numPasses = 1, double resolution = 1.0);

  // Builds or fetches the programs; called before the first pass and after every new context.
  virtual void createPrograms() = 0;
  // Sets the program and constants of one pass; the base has bound the vertex buffer, the
  // matrix and the pass texture.
  virtual void activate(int pass, host::gpu::GpuContext& context, textures::Texture& texture) = 0;
  // Undoes per-pass state; the base does nothing.
  virtual void deactivate(int pass, host::gpu::GpuContext& context, textures::Texture& texture);
  // Assembles a program on the current context; empty sources stand for the standard ones.
  host::Ref<host::gpu::GpuProgram> assembleGasm(std::string_view fragmentShader = {},
                                                std::string_view vertexShader = {});

  double marginX() const { return mMarginX; }
  void setMarginX(double value) { mMarginX = value; }
  double marginY() const { return mMarginY; }
  void setMarginY(double value) { mMarginY = value; }
  int numPasses() const { return mNumPasses; }
  void setNumPasses(int value) { mNumPasses = value; }
  int vertexPosAtID() const { return mVertexPosAtID; }
  void setVertexPosAtID(int value) { mVertexPosAtID = value; }
  int texCoordsAtID() const { return mTexCoordsAtID; }
  void setTexCoordsAtID(int value) { mTexCoordsAtID = value; }
  int baseTextureID() const { return mBaseTextureID; }
  void setBaseTextureID(int value) { mBaseTextureID = value; }
  int mvpConstantID() const { return mMvpConstantID; }
  void setMvpConstantID(int value) { mMvpConstantID = value; }

 private:
  void onContextCreated();
  host::Ref<display::QuadBatch> renderPasses(display::DisplayObject& object,
                                             core::RenderSupport& support, double parentAlpha,
                                             bool intoCache);
  void updateBuffers(host::gpu::GpuContext& context, const host::geom::Rectangle& bounds);
  void updatePassTextures(double width, double height, double scale);
  textures::Texture& getPassTexture(int pass) const;
  void calculateBounds(display::DisplayObject& object, display::DisplayObject* targetSpace,
                       double scale, bool intersectWithStage, host::geom::Rectangle& resultRect,
                       host::geom::Rectangle& resultPotRect, int maxTextureSize) const;
  void disposePassTextures();
  void disposeCache();
  void ensurePrograms();

  int mVertexPosAtID = 0;
  int mTexCoordsAtID = 1;
  int mBaseTextureID = 0;
  int mMvpConstantID = 0;
  int mNumPasses;
  std::vector<host::Ref<textures::Texture>> mPassTextures;
  std::string mMode;
  double mResolution;
  double mMarginX = 0, mMarginY = 0;
  double mOffsetX = 0, mOffsetY = 0;
  host::Ref<utils::VertexData> mVertexData;
  host::Ref<host::gpu::GpuVertexBuffer> mVertexBuffer;
  std::vector<uint32_t> mIndexData;
  host::Ref<host::gpu::GpuIndexBuffer> mIndexBuffer;
  bool mCacheRequested = false;
  host::Ref<display::QuadBatch> mCache;
  bool mProgramsCreated = false;
  host::geom::Matrix mHelperMatrix;
  host::geom::Matrix3D mHelperMatrix3D;
  host::geom::Rectangle mHelperRect;
  host::geom::Rectangle mHelperRect2;
  host::Weak<host::events::EventDispatcher> mSurface;
};

}  // namespace engine::filters
