/*
 * Collects quads that share one render state and draws them with a single indexed call. Quads
 * enter through addQuad() or addQuadBatch(), which grow the storage and let the first entry set
 * texture, smoothing and blend mode; callers test isStateChange() before adding more. Edits only
 * mark the batch as out of sync, and renderCustom() uploads before it draws. In upload-only mode
 * the vertices live in the float upload buffer and mVertexData is a scratch for one quad.
 * compile() flattens a display subtree into a list of such batches, and optimize() merges entries
 * of that list.
 */
#include "engine/display/QuadBatch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/RenderSupport.h"
#include "engine/display/BlendMode.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite3D.h"
#include "engine/errors/MissingContextError.h"
#include "engine/events/Event.h"
#include "engine/filters/FragmentFilter.h"
#include "engine/filters/FragmentFilterMode.h"
#include "engine/textures/Texture.h"
#include "host/core/ClassInfo.h"
#include "host/core/ClassRegistry.h"
#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"
#include "host/display/GpuSurface.h"
#include "host/errors/IllegalOperationError.h"
#include "host/gpu/GpuContext.h"
#include "host/gpu/GpuIndexBuffer.h"
#include "host/gpu/GpuProgram.h"
#include "host/gpu/GpuVertexBuffer.h"
#include "host/gpu/textures/TextureBase.h"

namespace engine::display {

using host::Ref;
using host::geom::Matrix;
using host::geom::Matrix3D;
using host::geom::Rectangle;
using utils::VertexData;

namespace {

constexpr int kStride = VertexData::ELEMENTS_PER_VERTEX;
// Quads a render state's batch holds after its first (a scene's batch starts at 16).
constexpr int kFirstUploadCapacity = 64;

// Scratch shared by all batches: it gives getBounds() a matrix that outlives the branch that
// computes it. Each such call overwrites it.
Matrix sBatchMatrix;
// The values for vertex constant 0, refilled by renderCustom() for every draw.
std::array<double, 4> sRenderAlpha = {1.0, 1.0, 1.0, 1.0};

// Every combination of the seven program bits, named once.
std::array<std::string, 128>& programNameCache() {
  // Indexed by the bit pattern and filled on first use. The array never resizes, so references to
  // its strings stay valid for callers that keep them.
  static std::array<std::string, 128> names;
  return names;
}

// The fragment sources carry the sampler flags in place of this placeholder.
constexpr std::string_view kFlagsPlaceholder = "<\?\?\?>";

// Replaces the first placeholder; a source without one comes back unchanged.
std::string withLookupFlags(std::string_view source, const std::string& flags) {
  std::string result(source);
  size_t at = result.find(kFlagsPlaceholder);
  if (at != std::string::npos) result.replace(at, kFlagsPlaceholder.size(), flags);
  return result;
}

}  // namespace

QuadBatch::QuadBatch() : mVertexData(host::make<VertexData>(0, true)) {
  // Held weakly: the surface never keeps a batch alive.
  core::Engine* engine = core::Engine::current();
  // Without a running engine or surface no listener is registered. The batch still works, as its
  // buffers are created at the first sync.
  if (host::events::EventDispatcher* surface = engine ? engine->gpuSurface() : nullptr) {
    surface->addEventListener(events::Event::GPU_CONTEXT_CREATE,
                              host::Function(this, &QuadBatch::onContextCreated), false, 0, true);
    mSurface = surface;
  }
}

// A batch dropped without dispose() still gives its buffers back to the context.
QuadBatch::~QuadBatch() { destroyBuffers(); }

const host::ClassInfo& QuadBatch::staticClassInfo() {
  static const host::ClassInfo info(
      "engine.display::QuadBatch", &DisplayObject::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        t.add("numQuads", &QuadBatch::numQuads);
        t.add("tinted", &QuadBatch::tinted);
        t.add("smoothing", &QuadBatch::smoothing);
        t.add("premultipliedAlpha", &QuadBatch::premultipliedAlpha);
        t.add("batchable", &QuadBatch::batchable, &QuadBatch::setBatchable);
        t.add("capacity", &QuadBatch::capacity, &QuadBatch::setCapacity);
      });
  return info;
}

const host::ClassInfo& QuadBatch::classInfo() const { return staticClassInfo(); }

void QuadBatch::dispose() {
  // The surface may be gone already, as it is held weakly; then there is no listener left to
  // remove.
  if (host::Ref<host::events::EventDispatcher> surface = mSurface.lock()) {
    surface->removeEventListener(events::Event::GPU_CONTEXT_CREATE,
                                 host::Function(this, &QuadBatch::onContextCreated));
  }
  mSurface = nullptr;
  destroyBuffers();
  mVertexData->setNumVertices(0);
  // Capacity and index list go to zero together. setCapacity() writes indices only from the old
  // capacity upwards, so a leftover capacity would leave the first quads without valid indices.
  mCapacity = 0;
  mIndexData.clear();
  mIndexData.shrink_to_fit();
  mUploadBuffer = {};
  mNumQuads = 0;
  DisplayObject::dispose();
}

// Runs when the surface announces a new GPU context. Setting the same texture again refreshes the
// cached base, and the buffers are then built anew and filled from the vertices kept in memory.
void QuadBatch::onContextCreated() {
  // Textures have their new GPU textures by now (the engine restores them first).
  setTexture(mTexture);
  createBuffers();
}

// The one place that changes the texture. It caches the base and the repeat flag so that
// textureStateDiffers() can compare without reading the batch's texture; assigning mTexture
// directly would leave those copies stale.
void QuadBatch::setTexture(const Ref<textures::Texture>& texture) {
  mTexture = texture;
  mTextureBase = texture ? texture->base() : nullptr;
  mTextureRepeat = texture && texture->repeat();
  mTextureTwin = texture ? texture->stateTwin() : nullptr;
}

void QuadBatch::onVertexDataChanged() { mSyncRequired = true; }

// The copy is trimmed to the quads in use: 3 quads in a batch of capacity 16 give 12 vertices, 18
// indices and a capacity of 3, so the next quad added makes it grow. GPU buffers are not shared;
// the copy creates its own when first drawn.
Ref<QuadBatch> QuadBatch::clone() const {
  Ref<QuadBatch> clone = host::make<QuadBatch>();
  clone->mVertexData = mVertexData->clone(0, mNumQuads * 4);
  clone->mIndexData.assign(mIndexData.begin(), mIndexData.begin() + mNumQuads * 6);
  clone->mNumQuads = mNumQuads;
  clone->mCapacity = mNumQuads;
  clone->mTinted = mTinted;
  clone->setTexture(mTexture);
  clone->mSmoothing = mSmoothing;
  clone->mSyncRequired = true;
  clone->setBlendMode(blendMode());
  clone->setAlpha(alpha());
  return clone;
}

int QuadBatch::capacity() const { return mCapacity; }

void QuadBatch::setUploadOnly() {
  mUploadOnly = true;
  // Starting from zero makes the next add allocate the upload buffer and rebuild the indices from
  // quad 0.
  mCapacity = 0;
  mNumQuads = 0;
  mVertexData->setNumVertices(4);  // the scratch of one quad
  mIndexData.clear();
  destroyBuffers();
}

// Changes the room for quads, keeping those that still fit. Shrinking below the number in use
// drops the last ones, and a value above MAX_NUM_QUADS is cut to it without an error.
void QuadBatch::setCapacity(int value) {
  const int oldCapacity = capacity();
  if (value == oldCapacity) return;
  if (value == 0) throw host::Error("Capacity must be > 0");
  if (value < 0) throw host::runtime_errors::indexOutOfRange(value, oldCapacity);
  value = std::min(value, MAX_NUM_QUADS);
  if (mNumQuads > value) mNumQuads = value;

  // In upload-only mode the growing store is the float buffer; mVertexData keeps its four scratch
  // vertices.
  if (mUploadOnly)
    mUploadBuffer.resize(size_t(value) * 4 * kStride);
  else
    mVertexData->setNumVertices(value * 4);
  mCapacity = value;
  mIndexData.resize(size_t(value) * 6);
  // Indices depend on the quad's number alone, so existing ones stay valid and just the new slots
  // are written. Quad 2 starts at vertex 8 and gets 8, 9, 10 and 9, 11, 10: two triangles that
  // share the diagonal from top right to bottom left.
  for (int i = oldCapacity; i < value; ++i) {
    const auto k = uint16_t(i * 4);
    uint16_t* index = &mIndexData[size_t(i) * 6];
    index[0] = k;
    index[1] = uint16_t(k + 1);
    index[2] = uint16_t(k + 2);
    index[3] = uint16_t(k + 1);
    index[4] = uint16_t(k + 3);
    index[5] = uint16_t(k + 2);
  }
  // The GPU buffers were sized for the old capacity and cannot take the new one. The next sync
  // finds none and creates them.
  destroyBuffers();
  mSyncRequired = true;
}

void QuadBatch::expand() {
  const int oldCapacity = capacity();
  if (oldCapacity >= MAX_NUM_QUADS) throw host::Error("Exceeded maximum number of quads!");
  // Small batches jump to 16 and larger ones double, so 0 becomes 16 and 16 becomes 32.
  // setCapacity() caps the result at the maximum.
  setCapacity(oldCapacity < 8 ? 16 : oldCapacity * 2);
}

bool QuadBatch::premultipliedAlpha() const { return mVertexData->premultipliedAlpha(); }

// Empties the batch but keeps its capacity, vertex storage and GPU buffers, so refilling it needs
// no allocation until it outgrows them. Blend mode and tint flag keep their old values until the
// first quad added replaces them.
void QuadBatch::reset() {
  mNumQuads = 0;
  setTexture(nullptr);
  mSmoothing.clear();
  mSyncRequired = true;
}

void QuadBatch::addImage(Image& image, double parentAlpha, const Matrix* modelViewMatrix,
                         std::string_view blendMode) {
  addQuad(image, parentAlpha, image.texture(), image.smoothing(), modelViewMatrix, blendMode);
}

// Appends one quad, transformed by the given matrix or, when that is null, by the quad's own. The
// state of later quads is not checked here: one with a different texture would be drawn with the
// first quad's texture.
void QuadBatch::addQuad(Quad& quad, double parentAlpha, textures::Texture* texture,
                        std::string_view smoothing, const Matrix* modelViewMatrix,
                        std::string_view blendMode) {
  if (modelViewMatrix == nullptr) modelViewMatrix = &quad.transformationMatrix();
  const double alpha = parentAlpha * quad.alpha();
  const int vertexID = mNumQuads * 4;

  // Growing may move the storage, so it has to happen before a pointer into the buffer is formed.
  // vertexID is an offset and stays valid.
  if (mNumQuads + 1 > capacity()) {
    // The render state's batches start larger, so fewer of them ever grow during play.
    if (mUploadOnly && capacity() < kFirstUploadCapacity)
      setCapacity(kFirstUploadCapacity);
    else
      expand();
  }
  // The first quad defines the render state of the whole batch. An empty blendMode means that the
  // quad's own is taken.
  if (mNumQuads == 0) {
    setBlendMode(std::string(blendMode.empty() ? std::string_view(quad.blendMode()) : blendMode));
    setTexture(texture);
    // An untextured batch is never tinted: its program always multiplies by colour.
    mTinted = texture != nullptr && (quad.tinted() || parentAlpha != 1.0);
    mSmoothing.assign(smoothing);
    mVertexData->setPremultipliedAlpha(quad.premultipliedAlpha(), false);
  }

  if (mUploadOnly && alpha == 1.0) {
    // The common case goes straight into the upload buffer, without the scratch.
    quad.writeTransformedVertices(mUploadBuffer.data() + size_t(vertexID) * kStride,
                                  *modelViewMatrix);
  } else if (mUploadOnly) {
    // Scaling alpha works on VertexData, not on the raw floats, so a translucent quad passes
    // through scratch slot 0 and is then stored at its real position.
    quad.copyVertexDataTransformedTo(*mVertexData, 0, modelViewMatrix);
    mVertexData->scaleAlpha(0, alpha, 4);
    storeScratch(vertexID);
  } else {
    quad.copyVertexDataTransformedTo(*mVertexData, vertexID, modelViewMatrix);
    if (alpha != 1.0) mVertexData->scaleAlpha(vertexID, alpha, 4);
  }

  mSyncRequired = true;
  ++mNumQuads;
}

// Appends all quads of another batch, with its own alpha multiplied into the vertices. As in
// addQuad(), the caller has to make sure that the states match.
void QuadBatch::addQuadBatch(QuadBatch& quadBatch, double parentAlpha,
                             const Matrix* modelViewMatrix, std::string_view blendMode) {
  if (modelViewMatrix == nullptr) modelViewMatrix = &quadBatch.transformationMatrix();
  const double alpha = parentAlpha * quadBatch.alpha();
  const int vertexID = mNumQuads * 4;
  const int numQuads = quadBatch.numQuads();
  // Checked before anything changes: the vertex list cannot hold more than MAX_NUM_QUADS.
  if (mNumQuads + numQuads > MAX_NUM_QUADS)
    throw host::runtime_errors::indexOutOfRange((mNumQuads + numQuads) * 4.0 * kStride,
                                                MAX_NUM_QUADS * 4.0 * kStride);

  if (mNumQuads + numQuads > capacity()) {
    // The render state's batches grow geometrically, so a few frames settle their size; a batch
    // of the scene gets exactly what it needs.
    const int grown = capacity() < kFirstUploadCapacity
                          ? kFirstUploadCapacity
                          : std::min(capacity() * 2, int(MAX_NUM_QUADS));
    // An upload-only batch of capacity 64 that needs 70 grows to 128, while a scene batch grows to
    // exactly 70. If even the doubled size is too small, the needed number is used.
    setCapacity(mUploadOnly ? std::max(mNumQuads + numQuads, grown) : mNumQuads + numQuads);
  }
  if (mNumQuads == 0) {
    setBlendMode(
        std::string(blendMode.empty() ? std::string_view(quadBatch.blendMode()) : blendMode));
    setTexture(quadBatch.mTexture);
    mTinted = quadBatch.mTinted || parentAlpha != 1.0;
    mSmoothing = quadBatch.mSmoothing;
    mVertexData->setPremultipliedAlpha(quadBatch.premultipliedAlpha(), false);
  }

  if (mUploadOnly) {
    // The scratch holds four vertices, so the source is taken one quad at a time. A scene batch
    // below copies the whole range in one go.
    for (int k = 0; k < numQuads; ++k) {
      quadBatch.mVertexData->copyTransformedTo(*mVertexData, 0, modelViewMatrix, k * 4, 4);
      if (alpha != 1.0) mVertexData->scaleAlpha(0, alpha, 4);
      storeScratch(vertexID + k * 4);
    }
  } else {
    quadBatch.mVertexData->copyTransformedTo(*mVertexData, vertexID, modelViewMatrix, 0,
                                             numQuads * 4);
    if (alpha != 1.0) mVertexData->scaleAlpha(vertexID, alpha, numQuads * 4);
  }

  mSyncRequired = true;
  mNumQuads += numQuads;
}

// Compares the GPU texture and the repeat flag, not the texture objects: two textures over the
// same base can share a batch.
bool QuadBatch::textureStateDiffers(const textures::Texture& texture) const {
  return texture.base() != mTextureBase || texture.repeat() != mTextureRepeat;
}

// Overwrites a slot in place and does not raise the quad count. The slot must lie within the
// capacity; number 3 starts at vertex 12.
void QuadBatch::setQuad(double quadID, Quad& quad) {
  const Matrix& matrix = quad.transformationMatrix();
  const double alpha = quad.alpha();
  const int vertexID = int(quadID * 4);
  quad.copyVertexDataTransformedTo(*mVertexData, vertexID, &matrix);
  if (alpha != 1.0) mVertexData->scaleAlpha(vertexID, alpha, 4);
  mSyncRequired = true;
}

void QuadBatch::transformQuad(int quadID, const Matrix& matrix) {
  mVertexData->transformVertex(quadID * 4, matrix, 4);
  mSyncRequired = true;
}

// vertexID counts within the quad, from 0 to 3, so vertex 1 of quad 2 is entry 9 in the list.
uint32_t QuadBatch::getVertexColor(int quadID, int vertexID) const {
  return mVertexData->getColor(quadID * 4 + vertexID);
}

void QuadBatch::setVertexColor(int quadID, int vertexID, uint32_t color) {
  mVertexData->setColor(quadID * 4 + vertexID, color);
  mSyncRequired = true;
}

double QuadBatch::getVertexAlpha(int quadID, int vertexID) const {
  return mVertexData->getAlpha(quadID * 4 + vertexID);
}

void QuadBatch::setVertexAlpha(int quadID, int vertexID, double alpha) {
  mVertexData->setAlpha(quadID * 4 + vertexID, alpha);
  mSyncRequired = true;
}

// Reads vertex 0 to stand for the quad; if its corners differ in colour, the other three are not
// reflected.
uint32_t QuadBatch::getQuadColor(int quadID) const { return mVertexData->getColor(quadID * 4); }

void QuadBatch::setQuadColor(int quadID, uint32_t color) {
  for (int i = 0; i < 4; ++i) mVertexData->setColor(quadID * 4 + i, color);
  mSyncRequired = true;
}

double QuadBatch::getQuadAlpha(int quadID) const { return mVertexData->getAlpha(quadID * 4); }

void QuadBatch::setQuadAlpha(int quadID, double alpha) {
  for (int i = 0; i < 4; ++i) mVertexData->setAlpha(quadID * 4 + i, alpha);
  mSyncRequired = true;
}

Rectangle QuadBatch::getQuadBounds(int quadID, const Matrix* transformationMatrix,
                                   Rectangle* resultRect) const {
  return mVertexData->getBounds(transformationMatrix, quadID * 4, 4, resultRect);
}

Rectangle QuadBatch::getBounds(const DisplayObject* targetSpace, Rectangle* resultRect) const {
  const Matrix* matrix = nullptr;
  // In the batch's own space the matrix stays null and the vertices are measured as stored. Slots
  // beyond mNumQuads are left out, as they may hold old data.
  if (targetSpace != this) matrix = &(sBatchMatrix = getTransformationMatrix(targetSpace));
  return mVertexData->getBounds(matrix, 0, mNumQuads * 4, resultRect);
}

// --- GPU buffers and drawing ---

void QuadBatch::storeScratch(int vertexID) {
  const double* source = mVertexData->rawData().data();
  float* target = mUploadBuffer.data() + size_t(vertexID) * kStride;
  // Narrows the doubles of the scratch quad to the 32-bit floats of the upload buffer. Room for
  // vertexID must have been made by setCapacity().
  for (int i = 0; i < 4 * kStride; ++i) target[i] = float(source[i]);
}

// Returns `count` vertices from `first` as floats. Upload-only batches hand out their store
// directly; others convert into the start of the buffer, which grows when needed. The span is
// valid until the next call or resize.
std::span<const float> QuadBatch::uploadData(int first, int count) {
  const size_t n = size_t(count) * kStride;
  if (mUploadOnly) return {mUploadBuffer.data() + size_t(first) * kStride, n};
  if (mUploadBuffer.size() < n) mUploadBuffer.resize(n);
  const double* source = mVertexData->rawData().data() + size_t(first) * kStride;
  float* target = mUploadBuffer.data();
  for (size_t i = 0; i < n; ++i) target[i] = float(source[i]);
  return {mUploadBuffer.data(), n};
}

void QuadBatch::createBuffers() {
  destroyBuffers();
  const int numVertices = mCapacity * 4;
  const int numIndices = int(mIndexData.size());
  host::gpu::GpuContext* context = core::Engine::currentContext();
  // A batch with no capacity returns before the context is checked, so it never throws for a
  // missing one.
  if (numVertices == 0) return;
  if (context == nullptr) throw errors::MissingContextError();

  mVertexBuffer = context->createVertexBuffer(numVertices, kStride, "staticDraw");
  // Uploads the full capacity, including unused slots, whereas syncBuffers() later sends just the
  // quads in use.
  mVertexBuffer->uploadFromVector(uploadData(0, numVertices), 0, numVertices);
  mIndexBuffer = context->createIndexBuffer(numIndices, "staticDraw");
  mIndexBuffer->uploadFromVector(std::span<const uint16_t>(mIndexData), 0, numIndices);
  mSyncRequired = false;
}

// The references are cleared after disposal, so repeated calls do nothing, and the empty vertex
// buffer tells syncBuffers() to create a new pair.
void QuadBatch::destroyBuffers() {
  if (mVertexBuffer) {
    mVertexBuffer->dispose();
    mVertexBuffer = nullptr;
  }
  if (mIndexBuffer) {
    mIndexBuffer->dispose();
    mIndexBuffer = nullptr;
  }
}

void QuadBatch::syncBuffers() {
  if (!mVertexBuffer) {
    createBuffers();
  } else {
    // Only the quads in use are drawn, so only they need to reach the GPU.
    const int count = mNumQuads * 4;
    // Existing buffers match the capacity, because setCapacity() drops them on a change. The index
    // buffer needs no upload, since its contents do not depend on the vertices.
    mVertexBuffer->uploadFromVector(uploadData(0, count), 0, count);
    mSyncRequired = false;
  }
}

// Draws the batch at once with the given matrix. parentAlpha is the complete alpha to apply: the
// batch's own alpha is not added here, so render() multiplies it in beforehand.
void QuadBatch::renderCustom(const Matrix3D& mvpMatrix, double parentAlpha,
                             std::string_view blendMode) {
  if (mNumQuads == 0) return;
  // Images may outlive the texture they show (a library disposed under them): a released
  // texture draws nothing rather than stopping the whole frame.
  if (mTexture) {
    const host::gpu::textures::TextureBase* base = mTexture->base();
    if (base && base->resource().disposed()) return;
  }
  if (mSyncRequired) syncBuffers();
  host::gpu::GpuContext* context = host::notNull(core::Engine::currentContext());

  const bool pma = mVertexData->premultipliedAlpha();
  // Alpha reaches the picture through the multiplication by vertex constant 0, which the plain
  // textured program lacks. A parentAlpha other than 1 therefore forces the tinted program.
  const bool tinted = mTinted || parentAlpha != 1.0;
  // Premultiplied colours must fade together with their alpha: a parentAlpha of 0.5 gives 0.5 in
  // all four components, otherwise 1, 1, 1 and 0.5.
  const double a = pma ? parentAlpha : 1.0;
  sRenderAlpha = {a, a, a, parentAlpha};

  core::RenderSupport::setBlendFactors(pma, blendMode.empty() ? this->blendMode() : blendMode);

  context->setProgram(getProgram(tinted));
  context->setProgramConstantsFromVector("vertex", 0, sRenderAlpha, 1);
  // The matrix takes constants 1 to 4, behind the alpha in 0. These numbers, and the attribute
  // slots 0 for position, 1 for colour and 2 for texture coordinates, must agree with the shader
  // sources in getProgram().
  context->setProgramConstantsFromMatrix("vertex", 1, mvpMatrix, true);
  context->setVertexBufferAt(0, mVertexBuffer, VertexData::POSITION_OFFSET, "float2");

  if (!mTexture || tinted)
    context->setVertexBufferAt(1, mVertexBuffer, VertexData::COLOR_OFFSET, "float4");

  if (mTexture) {
    context->setTextureAt(0, mTexture->base());
    context->setVertexBufferAt(2, mVertexBuffer, VertexData::TEXCOORD_OFFSET, "float2");
  }

  // Two triangles for each quad in use, so 5 quads draw 10 and stale slots behind them stay
  // unseen.
  context->drawTriangles(mIndexBuffer, 0, mNumQuads * 2);

  // Slots are released so that the next draw, perhaps with a program that uses fewer attributes,
  // does not inherit them.
  if (mTexture) {
    context->setTextureAt(0, nullptr);
    context->setVertexBufferAt(2, nullptr);
  }
  context->setVertexBufferAt(1, nullptr);
  context->setVertexBufferAt(0, nullptr);
}

void QuadBatch::render(core::RenderSupport& support, double parentAlpha) {
  if (mNumQuads == 0) return;
  if (mBatchable) {
    support.batchQuadBatch(*this, parentAlpha);
  } else {
    // Quads gathered so far are drawn first; otherwise this batch would appear beneath objects
    // that come before it in the display list.
    support.finishQuadBatch();
    support.raiseDrawCount(1);
    renderCustom(support.mvpMatrix3D(), alpha() * parentAlpha, support.blendMode());
  }
}

// Finds the program for the batch's current state by name and, when the engine has none yet,
// builds and registers it. Later draws with the same state find it by that name.
Ref<host::gpu::GpuProgram> QuadBatch::getProgram(bool tinted) {
  core::Engine* engine = host::notNull(core::Engine::current());
  static const std::string quadProgramName = QUAD_PROGRAM_NAME;
  const std::string& programName =
      mTexture ? getImageProgramName(tinted, mTexture->mipMapping(), mTexture->repeat(),
                                     mTexture->format(), mSmoothing)
               : quadProgramName;

  Ref<host::gpu::GpuProgram> program = engine->getProgram(programName);
  if (program) return program;

  std::string vertexShader, fragmentShader;
  // Without a texture the vertex colour times the alpha constant is the output, so this one
  // program serves tinted and untinted batches.
  if (!mTexture) {
    vertexShader = "m44 op, va0, vc1 \nmul v0, va1, vc0 \n";
    fragmentShader = "mov oc, v0       \n";
  } else {
    const std::string flags = core::RenderSupport::getTextureLookupFlags(
        mTexture->format(), mTexture->mipMapping(), mTexture->repeat(), mSmoothing);
    // The tinted variant multiplies each texel by the interpolated colour; the other outputs the
    // texel as sampled and needs no colour attribute.
    if (tinted) {
      vertexShader = "m44 op, va0, vc1 \nmul v0, va1, vc0 \nmov v1, va2      \n";
      fragmentShader =
          withLookupFlags("tex ft1,  v1, fs0 <\?\?\?> \nmul  oc, ft1,  v0       \n", flags);
    } else {
      vertexShader = "m44 op, va0, vc1 \nmov v1, va2      \n";
      fragmentShader = withLookupFlags("tex  oc,  v1, fs0 <\?\?\?> \n", flags);
    }
  }
  return engine->registerProgramFromSource(programName, vertexShader, fragmentShader);
}

const std::string& QuadBatch::getImageProgramName(bool tinted, bool mipMap, bool repeat,
                                                  std::string_view format,
                                                  std::string_view smoothing) {
  // Each state gets its own bit, so different programs cannot share a name. Tinted, repeating and
  // smoothing "none" give 1 + 4 + 8 = 13, named "QB_i.d". Smoothing or format values not tested
  // below leave their bits at 0.
  int bits = (tinted ? 1 : 0) | (mipMap ? 2 : 0) | (repeat ? 4 : 0);
  if (smoothing == "none")
    bits |= 8;
  else if (smoothing == "trilinear")
    bits |= 16;
  if (format == "compressed")
    bits |= 32;
  else if (format == "compressedAlpha")
    bits |= 64;

  std::string& name = programNameCache()[size_t(bits)];
  if (name.empty()) {
    char text[16];
    std::snprintf(text, sizeof text, "QB_i.%x", unsigned(bits));
    name = text;
  }
  return name;
}

// --- Compilation of display subtrees ---

void QuadBatch::compile(DisplayObject& object, std::vector<Ref<QuadBatch>>& quadBatches,
                        std::vector<Ref<QuadBatch>>* filterOutputs) {
  // With a list from the caller, the filter outputs are handed over, and disposing them through
  // disposeFilterOutputs() becomes the caller's task. The -1 marks the root call.
  if (filterOutputs != nullptr) {
    compileObject(object, quadBatches, -1, Matrix(), 1.0, {}, false, filterOutputs);
    return;
  }
  // Without such a list the outputs belong to this call. The local guard disposes them on the way
  // out, also when compileObject() throws.
  std::vector<Ref<QuadBatch>> outputs;
  struct DisposeOutputs {
    std::vector<Ref<QuadBatch>>& outputs;
    ~DisposeOutputs() { disposeFilterOutputs(outputs); }
  } disposeOutputs{outputs};
  compileObject(object, quadBatches, -1, Matrix(), 1.0, {}, false, &outputs);
}

void QuadBatch::disposeFilterOutputs(std::vector<Ref<QuadBatch>>& filterOutputs) {
  // Taken out first: a disposal never sees a half-cleared list.
  std::vector<Ref<QuadBatch>> outputs = std::move(filterOutputs);
  filterOutputs.clear();
  for (const Ref<QuadBatch>& output : outputs) {
    if (textures::Texture* texture = output->texture()) texture->dispose();
    output->dispose();
  }
}

// Walks the subtree depth first and adds each quad to the batch at quadBatchID, moving to the next
// batch when the state changes. The returned index is the batch last written to; the next sibling
// continues there, which keeps the drawing order.
int QuadBatch::compileObject(DisplayObject& object, std::vector<Ref<QuadBatch>>& quadBatches,
                             int quadBatchID, const Matrix& transformationMatrix, double alpha,
                             std::string_view blendMode, bool ignoreCurrentFilter,
                             std::vector<Ref<QuadBatch>>* filterOutputs) {
  if (dynamic_cast<Sprite3D*>(&object) != nullptr)
    throw host::errors::IllegalOperationError("Sprite3D objects cannot be flattened");

  bool isRootObject = false;
  double objectAlpha = object.alpha();
  // Kept alive for the whole call: the root's blend mode is read from the object.
  std::string rootBlendMode;

  if (quadBatchID == -1) {
    isRootObject = true;
    quadBatchID = 0;
    objectAlpha = 1.0;  // the root's own alpha is applied when the batches are drawn
    rootBlendMode = object.blendMode();
    blendMode = rootBlendMode;
    ignoreCurrentFilter = true;
    if (quadBatches.empty())
      quadBatches.push_back(host::make<QuadBatch>());
    else
      quadBatches[0]->reset();
  }

  auto* container = dynamic_cast<DisplayObjectContainer*>(&object);
  auto* quad = dynamic_cast<Quad*>(&object);
  auto* batch = dynamic_cast<QuadBatch*>(&object);

  // ABOVE compiles the object before the filter output, BELOW after it, and any other mode leaves
  // the output alone. The object is then compiled with ignoreCurrentFilter set, since it would
  // otherwise enter this branch again without end.
  if (object.filter() != nullptr && !ignoreCurrentFilter) {
    Ref<filters::FragmentFilter> filter(object.filter());
    const std::string mode = filter->mode();
    if (mode == filters::FragmentFilterMode::ABOVE)
      quadBatchID = compileObject(object, quadBatches, quadBatchID, transformationMatrix, alpha,
                                  blendMode, true, filterOutputs);
    Ref<QuadBatch> output = filter->compile(object);
    quadBatchID = compileObject(*output, quadBatches, quadBatchID, transformationMatrix, alpha,
                                blendMode, false, filterOutputs);
    // A filter's cache stays its own; any other output belongs to this compilation.
    if (!filter->isCachedBatch(*output)) {
      // This local list stays empty when the caller collects outputs. Without a collector, the
      // output goes in here and is disposed straight away.
      std::vector<Ref<QuadBatch>> dropped;
      (filterOutputs != nullptr ? *filterOutputs : dropped).push_back(output);
      disposeFilterOutputs(dropped);
    }
    if (mode == filters::FragmentFilterMode::BELOW)
      quadBatchID = compileObject(object, quadBatches, quadBatchID, transformationMatrix, alpha,
                                  blendMode, true, filterOutputs);
  } else if (container != nullptr) {
    Matrix childMatrix;
    const int numChildren = container->numChildren();
    for (int i = 0; i < numChildren; ++i) {
      Ref<DisplayObject> child = container->getChildAt(i);
      if (!child->hasVisibleArea()) continue;
      // A child in AUTO mode inherits the blend mode handed down. The view points into the child's
      // string, which the reference held above keeps alive.
      const std::string& childMode = child->blendMode();
      std::string_view childBlendMode =
          childMode == std::string_view(BlendMode::AUTO) ? blendMode : std::string_view(childMode);
      // Each child starts from a fresh copy of the parent's matrix, so one sibling's
      // transformation does not leak into the next.
      childMatrix = transformationMatrix;
      core::RenderSupport::transformMatrixForObject(childMatrix, *child);
      // Container alphas multiply on the way down: 0.5 inside 0.5 reaches the leaves as 0.25.
      quadBatchID = compileObject(*child, quadBatches, quadBatchID, childMatrix,
                                  alpha * objectAlpha, childBlendMode, false, filterOutputs);
    }
  } else if (quad != nullptr || batch != nullptr) {
    textures::Texture* texture = nullptr;
    std::string_view smoothing;
    bool tinted = false;
    int numQuads = 1;
    if (quad != nullptr) {
      if (auto* image = dynamic_cast<Image*>(quad)) {
        texture = image->texture();
        smoothing = image->smoothing();
      }
      tinted = quad->tinted();
    } else {
      texture = batch->mTexture.get();
      smoothing = batch->mSmoothing;
      tinted = batch->mTinted;
      numQuads = batch->mNumQuads;
    }

    if (quadBatches[size_t(quadBatchID)]->isStateChange(tinted, alpha * objectAlpha, texture,
                                                        smoothing, blendMode, numQuads)) {
      ++quadBatchID;
      // Batches from an earlier compilation are emptied and used again before new ones are made.
      if (quadBatches.size() <= size_t(quadBatchID)) quadBatches.push_back(host::make<QuadBatch>());
      quadBatches[size_t(quadBatchID)]->reset();
    }

    QuadBatch& target = *quadBatches[size_t(quadBatchID)];
    // Passes alpha without objectAlpha, because addQuad() and addQuadBatch() multiply in the
    // object's own alpha themselves.
    if (quad != nullptr)
      target.addQuad(*quad, alpha, texture, smoothing, &transformationMatrix, blendMode);
    else
      target.addQuadBatch(*batch, alpha, &transformationMatrix, blendMode);
  } else {
    throw host::Error("Unsupported display object: " + host::getQualifiedClassName(object));
  }

  // Only the root call knows the final index. If it is 2 and five batches exist, the last two are
  // disposed.
  if (isRootObject) {
    // Batches left over from an earlier, larger compilation.
    while (quadBatches.size() > size_t(quadBatchID) + 1) {
      Ref<QuadBatch> surplus = quadBatches.back();
      quadBatches.pop_back();
      surplus->dispose();
    }
  }
  return quadBatchID;
}

// Merges each batch with all later ones of the same state, not just its neighbours. A merged batch
// is then drawn ahead of those that stood between, so the picture can change where they overlap.
void QuadBatch::optimize(std::vector<Ref<QuadBatch>>& quadBatches) {
  for (size_t i = 0; i < quadBatches.size(); ++i) {
    QuadBatch& batch1 = *quadBatches[i];
    for (size_t j = i + 1; j < quadBatches.size();) {
      // Holding a reference keeps the batch alive through its disposal and removal from the list.
      // After the removal the next batch moves to position j, so j is not advanced.
      Ref<QuadBatch> batch2 = quadBatches[j];
      if (!batch1.isStateChange(batch2->tinted(), 1.0, batch2->texture(), batch2->smoothing(),
                                batch2->blendMode(), batch2->numQuads())) {
        batch1.addQuadBatch(*batch2, 1.0, &batch2->transformationMatrix(), batch2->blendMode());
        batch2->dispose();
        quadBatches.erase(quadBatches.begin() + std::ptrdiff_t(j));
      } else {
        ++j;
      }
    }
  }
}

}  // namespace engine::display
