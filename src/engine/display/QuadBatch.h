// Many quads that share one drawing state (base texture, smoothing, repeat, tinted program and
// blend mode) in one vertex list, drawn with a single GPU draw call. It is the only place in the
// engine that draws geometry: the render state collects quads and images into a list of
// batches, flattened sprites compile their subtree into batches, and text, filters and the UI
// controls keep their geometry in batches. As a display object in the tree, a batch either
// merges into the render state's current batch (`batchable`) or draws itself.
//
// Ownership: the batch owns its vertex and index data and the GPU buffers made from them; it
// references its texture and never disposes it. The data stays in memory, so after a context
// loss the buffers are rebuilt from it when the new context arrives.
//
// Capacity grows by doubling (16, 32, ...) up to MAX_NUM_QUADS and is kept by `reset`, so a
// batch that is refilled every frame allocates nothing once it has reached its size.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/display/Quad.h"
#include "engine/textures/Texture.h"
#include "engine/utils/VertexData.h"
#include "host/core/Object.h"
#include "host/geom/Matrix.h"
#include "host/geom/Matrix3D.h"
#include "host/geom/Rectangle.h"

namespace host::gpu {
namespace textures {
class TextureBase;
}
class GpuIndexBuffer;
class GpuProgram;
class GpuVertexBuffer;
}  // namespace host::gpu
namespace host::events {
class EventDispatcher;
}
namespace engine::events {
class Event;
}
namespace engine::textures {
class Texture;
}

namespace engine::display {

class Image;
class Quad;

namespace quad_batch_names {

// Blend-mode and smoothing names are compared for every quad. They are short: up to 16
// characters are compared as two overlapping words from each end, without a library call.
template <typename Word>
[[gnu::always_inline]] inline bool sameEnds(const char* a, const char* b, size_t size) {
  Word a0, b0, a1, b1;
  std::memcpy(&a0, a, sizeof(Word));
  std::memcpy(&b0, b, sizeof(Word));
  std::memcpy(&a1, a + size - sizeof(Word), sizeof(Word));
  std::memcpy(&b1, b + size - sizeof(Word), sizeof(Word));
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

[[gnu::always_inline]] inline bool sameName(std::string_view a, std::string_view b) {
  const size_t size = a.size();
  if (size != b.size()) return false;
  if (size == 0 || a.data() == b.data()) return true;
  if (size >= 8)
    return size <= 16 ? sameEnds<uint64_t>(a.data(), b.data(), size)
                      : std::memcmp(a.data(), b.data(), size) == 0;
  if (size >= 4) return sameEnds<uint32_t>(a.data(), b.data(), size);
  for (size_t i = 0; i < size; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace quad_batch_names

class QuadBatch : public DisplayObject {
 public:
  // Upper limit of quads in one batch (the indices of 16384 quads would not fit 16 bits).
  static constexpr int MAX_NUM_QUADS = 16383;
  static constexpr const char* QUAD_PROGRAM_NAME = "QB_q";

  QuadBatch();
  ~QuadBatch() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Releases the buffers and the data and stops listening for new contexts.
  void dispose() override;
  // Bounds of the quads in use.
  host::geom::Rectangle getBounds(const DisplayObject* targetSpace,
                                  host::geom::Rectangle* resultRect = nullptr) const override;
  void render(core::RenderSupport& support, double parentAlpha) override;

  // Marks the vertex data for upload before the next draw.
  virtual void onVertexDataChanged();
  // A new batch with a copy of the quads in use (capacity = numQuads) and the same state; no
  // buffers are shared.
  virtual host::Ref<QuadBatch> clone() const;

  // Empties the batch and forgets its texture and smoothing; capacity and buffers stay.
  void reset();
  void addImage(Image& image, double parentAlpha = 1.0,
                const host::geom::Matrix* modelViewMatrix = nullptr,
                std::string_view blendMode = {});
  // Appends the quad, transformed by modelViewMatrix (default: the quad's own matrix), with its
  // alpha scaled by parentAlpha × the quad's alpha. An empty batch takes its state from the
  // quad; otherwise the state is not compared: callers ask isStateChange first. An empty
  // blendMode or smoothing stands for "not given".
  void addQuad(Quad& quad, double parentAlpha = 1.0, textures::Texture* texture = nullptr,
               std::string_view smoothing = {}, const host::geom::Matrix* modelViewMatrix = nullptr,
               std::string_view blendMode = {});
  // Appends every quad of another batch the same way; capacity grows exactly to fit.
  void addQuadBatch(QuadBatch& quadBatch, double parentAlpha = 1.0,
                    const host::geom::Matrix* modelViewMatrix = nullptr,
                    std::string_view blendMode = {});
  // Whether numQuads quads with this state can not join the batch. Inline: the render state
  // asks it for every quad it draws.
  bool isStateChange(bool tinted, double parentAlpha, const textures::Texture* texture,
                     std::string_view smoothing, std::string_view blendMode,
                     int numQuads = 1) const {
    using quad_batch_names::sameName;
    if (mNumQuads == 0) return false;
    if (mNumQuads + numQuads > MAX_NUM_QUADS) return true;
    const textures::Texture* own = mTexture.get();
    // Both untextured: only the blend mode counts; one textured, one not: always a change.
    if (own == nullptr || texture == nullptr)
      return own != texture || !sameName(blendMode, DisplayObject::blendMode());
    // Textures with one twin (regions of one atlas) share the GPU texture and repeat flag.
    if (own != texture && (texture->stateTwin() != mTextureTwin || mTextureTwin == nullptr) &&
        textureStateDiffers(*texture))
      return true;
    return mTinted != (tinted || parentAlpha != 1.0) || !sameName(mSmoothing, smoothing) ||
           !sameName(blendMode, DisplayObject::blendMode());
  }

  // Per-quad access. Indices are not range-checked against numQuads, only against the
  // capacity (the vertex data's own index error).
  void setQuad(double quadID, Quad& quad);
  void transformQuad(int quadID, const host::geom::Matrix& matrix);
  uint32_t getVertexColor(int quadID, int vertexID) const;
  void setVertexColor(int quadID, int vertexID, uint32_t color);
  double getVertexAlpha(int quadID, int vertexID) const;
  void setVertexAlpha(int quadID, int vertexID, double alpha);
  uint32_t getQuadColor(int quadID) const;
  void setQuadColor(int quadID, uint32_t color);
  double getQuadAlpha(int quadID) const;
  void setQuadAlpha(int quadID, double alpha);
  host::geom::Rectangle getQuadBounds(int quadID,
                                      const host::geom::Matrix* transformationMatrix = nullptr,
                                      host::geom::Rectangle* resultRect = nullptr) const;

  int numQuads() const { return mNumQuads; }
  bool tinted() const { return mTinted; }
  textures::Texture* texture() const { return mTexture.get(); }
  const std::string& smoothing() const { return mSmoothing; }
  bool premultipliedAlpha() const;
  bool batchable() const { return mBatchable; }
  void setBatchable(bool value) { mBatchable = value; }
  // Quads the vertex list has room for.
  int capacity() const;
  // 0 throws Error "Capacity must be > 0"; larger values are cut to MAX_NUM_QUADS.
  void setCapacity(int value);

  // Draws the quads in use with one draw call: the matrix maps the vertices to clip space,
  // parentAlpha scales every vertex's alpha, an empty blendMode means the batch's own. The
  // caller counts the draw call.
  void renderCustom(const host::geom::Matrix3D& mvpMatrix, double parentAlpha = 1.0,
                    std::string_view blendMode = {});
  // The program for this batch's texture settings (registered on the engine on first use).
  host::Ref<host::gpu::GpuProgram> getProgram(bool tinted);

  // "QB_i." followed by the settings' bit field in lower-case hexadecimal.
  static const std::string& getImageProgramName(bool tinted, bool mipMap = true,
                                                bool repeat = false,
                                                std::string_view format = "bgra",
                                                std::string_view smoothing = "bilinear");

  // Turns a display subtree into batches that draw the same, in order; the batches of an
  // earlier compilation are reused, surplus ones disposed. The output of a filter in the
  // subtree is drawn from a texture of its own that the batches go on sampling: each filter
  // output that its filter does not keep (as its cache) is appended to filterOutputs, and
  // whoever keeps the batches disposes those outputs and their textures with them. Without a
  // list they are disposed at once, so nothing of them shows.
  static void compile(DisplayObject& object, std::vector<host::Ref<QuadBatch>>& quadBatches,
                      std::vector<host::Ref<QuadBatch>>* filterOutputs = nullptr);
  static int compileObject(DisplayObject& object, std::vector<host::Ref<QuadBatch>>& quadBatches,
                           int quadBatchID, const host::geom::Matrix& transformationMatrix,
                           double alpha = 1.0, std::string_view blendMode = {},
                           bool ignoreCurrentFilter = false,
                           std::vector<host::Ref<QuadBatch>>* filterOutputs = nullptr);
  // Disposes filter outputs kept by compile, each with its texture.
  static void disposeFilterOutputs(std::vector<host::Ref<QuadBatch>>& filterOutputs);
  // Merges batches of equal state regardless of their order.
  static void optimize(std::vector<host::Ref<QuadBatch>>& quadBatches);

  // internal:
  utils::VertexData& vertexData() { return *mVertexData; }
  const utils::VertexData& vertexData() const { return *mVertexData; }
  std::span<const uint16_t> indexData() const { return mIndexData; }
  bool syncRequired() const { return mSyncRequired; }
  // Makes the GPU buffers from the data (none for an empty list); MissingContextError without
  // a context.
  void createBuffers();
  void destroyBuffers();
  void syncBuffers();
  // Turns an empty batch into one that only collects quads for drawing (the render state's
  // own): each quad goes through a one-quad scratch straight into the upload buffer as 32-bit
  // floats, so no list of 64-bit vertices is kept. Only adding, state tests, capacity, reset and
  // drawing apply to such a batch; its per-quad access, bounds and clone see only the scratch.
  void setUploadOnly();
  bool uploadOnly() const { return mUploadOnly; }

  // addQuad with the model-view matrix given, for the render state's own batches: the common
  // case (an upload-only batch that holds quads and has room, full alpha) writes the quad
  // straight away, anything else goes through addQuad.
  void addQuadForDrawing(Quad& quad, double parentAlpha, textures::Texture* texture,
                         std::string_view smoothing, const host::geom::Matrix& modelViewMatrix,
                         std::string_view blendMode) {
    if (mUploadOnly && mNumQuads != 0 && mNumQuads < mCapacity &&
        parentAlpha * quad.alpha() == 1.0) {
      quad.writeTransformedVertices(
          mUploadBuffer.data() + size_t(mNumQuads) * 4 * utils::VertexData::ELEMENTS_PER_VERTEX,
          modelViewMatrix);
      mSyncRequired = true;
      ++mNumQuads;
      return;
    }
    addQuad(quad, parentAlpha, texture, smoothing, &modelViewMatrix, blendMode);
  }

 private:
  void expand();
  // Whether the texture's GPU texture or repeat flag differs from the batch's.
  bool textureStateDiffers(const textures::Texture& texture) const;
  void onContextCreated();
  // `count` vertices from `first` as 32-bit floats, as they are uploaded.
  std::span<const float> uploadData(int first, int count);
  // Stores the scratch quad as floats at vertexID of the upload buffer.
  void storeScratch(int vertexID);
  // The texture and what the state test compares of it.
  void setTexture(const host::Ref<textures::Texture>& texture);

  int mNumQuads = 0;
  int mCapacity = 0;
  bool mUploadOnly = false;
  bool mSyncRequired = false;
  bool mBatchable = false;
  bool mTinted = false;
  host::Ref<textures::Texture> mTexture;
  // mTexture's GPU texture and repeat flag, taken when the texture is set and after every new
  // context: the state test compares them for every quad.
  const host::gpu::textures::TextureBase* mTextureBase = nullptr;
  bool mTextureRepeat = false;
  // mTexture's state twin: a texture with the same twin has the same GPU texture and repeat flag.
  const textures::Texture* mTextureTwin = nullptr;
  std::string mSmoothing;
  host::Ref<host::gpu::GpuVertexBuffer> mVertexBuffer;
  std::vector<uint16_t> mIndexData;
  host::Ref<host::gpu::GpuIndexBuffer> mIndexBuffer;
  host::Ref<utils::VertexData> mVertexData;
  // The vertices as uploaded: a conversion buffer kept from upload to upload, or the store itself
  // of an upload-only batch.
  std::vector<float> mUploadBuffer;
  // The surface whose new contexts this batch rebuilds its buffers for.
  host::Weak<host::events::EventDispatcher> mSurface;
};

}  // namespace engine::display
