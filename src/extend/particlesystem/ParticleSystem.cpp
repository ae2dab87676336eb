/*
 * Keeps a pool of particles with a CPU copy of their quads, and uploads and draws the live ones as
 * one indexed triangle list. The constructor compiles the program and fills the pool through
 * raiseCapacity, which extends templates, indices and upload buffer together before createBuffers
 * makes the GPU copies. Live particles occupy the front of the pool, so a single count,
 * mNumParticles, bounds the vertex writing, the uploads and the draw. Because the vertices and
 * indices stay in memory, onContextCreated can rebuild everything on the GPU when the context is
 * replaced, without losing particles.
 */
#include "extend/particlesystem/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/RenderSupport.h"
#include "engine/errors/MissingContextError.h"
#include "engine/events/Event.h"
#include "engine/textures/Texture.h"
#include "engine/utils/MatrixUtil.h"
#include "extend/particlesystem/Particle.h"
#include "extend/particlesystem/ParticleSystemStep.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/Math.h"
#include "host/core/Value.h"
#include "host/display/GpuSurface.h"
#include "host/gpu/GpuContext.h"
#include "host/gpu/GpuIndexBuffer.h"
#include "host/gpu/GpuProgram.h"
#include "host/gpu/GpuVertexBuffer.h"
#include "host/gpu/textures/TextureBase.h"

namespace extend::particlesystem {

using engine::utils::VertexData;
using host::Ref;
using host::geom::Rectangle;

namespace {

// Floats per vertex; one particle owns 4 * kStride consecutive floats in mUploadBuffer.
constexpr int kStride = VertexData::ELEMENTS_PER_VERTEX;
// Scratch values shared by all systems: they are overwritten before each use and carry nothing
// from one call to the next.
std::array<double, 4> sRenderAlpha = {1, 1, 1, 1};
host::geom::Point sHelperPoint;
host::geom::Matrix sHelperMatrix;

host::gpu::GpuContext& requireContext() {
  host::gpu::GpuContext* context = engine::core::Engine::currentContext();
  if (context == nullptr) throw engine::errors::MissingContextError();
  return *context;
}

// Forces a requested maximum into 0 to 8192, so -5 becomes 0 and 10000 becomes 8192. The upper
// limit also keeps indices within 16 bits: 8192 quads have 32768 vertices, the last one numbered
// 32767.
int clampCapacity(int value) { return std::clamp(value, 0, ParticleSystem::MAX_CAPACITY); }

}  // namespace

ParticleSystem::ParticleSystem(const Ref<engine::textures::Texture>& texture, double emissionRate,
                               int initialCapacity, int maxCapacity, std::string blendFactorSource,
                               std::string blendFactorDest)
    : mVertexData(host::make<VertexData>(0, false)),
      mMaxCapacity(clampCapacity(maxCapacity)),
      mEmissionRate(emissionRate),
      mPremultipliedAlpha(false) {
  if (!texture) throw host::ArgumentError("texture must not be null");
  // Must be set before createProgram and raiseCapacity run, since both read mTexture.
  mTexture = texture;
  mPremultipliedAlpha = texture->premultipliedAlpha();
  mBlendFactorDestination =
      blendFactorDest.empty() ? "oneMinusSourceAlpha" : std::move(blendFactorDest);
  if (blendFactorSource.empty())
    mBlendFactorSource = mPremultipliedAlpha ? "one" : "sourceAlpha";
  else
    mBlendFactorSource = std::move(blendFactorSource);

  createProgram();
  raiseCapacity(initialCapacity);

  engine::core::Engine* engine = engine::core::Engine::current();
  // Without a current engine or surface no listener is added, and the system then does not rebuild
  // itself after a context change.
  if (host::events::EventDispatcher* surface = engine ? engine->gpuSurface() : nullptr) {
    surface->addEventListener(engine::events::Event::GPU_CONTEXT_CREATE,
                              host::Function(this, &ParticleSystem::onContextCreated), false, 0,
                              true);
    mSurface = surface;
  }
}

// A system dropped without dispose() still gives its buffers and program back to the context.
ParticleSystem::~ParticleSystem() {
  if (mVertexBuffer) mVertexBuffer->dispose();
  if (mIndexBuffer) mIndexBuffer->dispose();
  if (mProgram) mProgram->dispose();
}

const host::ClassInfo& ParticleSystem::staticClassInfo() {
  static const host::ClassInfo info(
      "extend.particlesystem::ParticleSystem", &DisplayObject::staticClassInfo(),
      host::ClassKind::Sealed, [](host::PropertyTable& t) {
        t.add("isEmitting", &ParticleSystem::isEmitting);
        t.add("capacity", &ParticleSystem::capacity);
        t.add("numParticles", &ParticleSystem::numParticles);
        t.add("maxCapacity", &ParticleSystem::maxCapacity, &ParticleSystem::setMaxCapacity);
        t.add("emissionRate", &ParticleSystem::emissionRate, &ParticleSystem::setEmissionRate);
        t.add("emitterX", &ParticleSystem::emitterX, &ParticleSystem::setEmitterX);
        t.add("emitterY", &ParticleSystem::emitterY, &ParticleSystem::setEmitterY);
        t.add("blendFactorSource", &ParticleSystem::blendFactorSource,
              &ParticleSystem::setBlendFactorSource);
        t.add("blendFactorDestination", &ParticleSystem::blendFactorDestination,
              &ParticleSystem::setBlendFactorDestination);
      });
  return info;
}

const host::ClassInfo& ParticleSystem::classInfo() const { return staticClassInfo(); }

void ParticleSystem::dispose() {
  // The surface is held weakly and may already be gone, so it is locked before the listener is
  // removed.
  if (Ref<host::events::EventDispatcher> surface = mSurface.lock()) {
    surface->removeEventListener(engine::events::Event::GPU_CONTEXT_CREATE,
                                 host::Function(this, &ParticleSystem::onContextCreated));
  }
  mSurface = nullptr;
  if (mVertexBuffer) mVertexBuffer->dispose();
  if (mIndexBuffer) mIndexBuffer->dispose();
  if (mProgram) mProgram->dispose();
  // Clearing the references lets a second dispose, or the destructor afterwards, find nothing left
  // to release.
  mVertexBuffer = nullptr;
  mIndexBuffer = nullptr;
  mProgram = nullptr;
  DisplayObject::dispose();
}

void ParticleSystem::onContextCreated() {
  // The old program and buffers died with the old context: dropped, not disposed.
  mProgram = nullptr;
  mVertexBuffer = nullptr;
  mIndexBuffer = nullptr;
  createProgram();
  // Adding zero entries leaves the pool as it is but still reaches createBuffers, which uploads
  // the retained vertices and indices to the new context.
  raiseCapacity(0);
}

Particle& ParticleSystem::particleAt(int index) {
  // An index at or beyond the capacity throws std::out_of_range instead of growing the pool.
  Ref<Particle>& entry = mParticles.at(size_t(index));
  if (!entry) entry = createParticle();
  return *entry;
}

Ref<Particle> ParticleSystem::createParticle() { return host::make<Particle>(); }

void ParticleSystem::initParticle(Particle& particle) {
  particle.x = mEmitterX;
  particle.y = mEmitterY;
  particle.currentTime = 0;
  particle.totalTime = 1;
  particle.color = uint32_t(host::Math::random() * 0xFFFFFF);
}

void ParticleSystem::advanceParticle(Particle& particle, double passedTime) {
  // Falls at a constant 250 units per second.
  particle.y += passedTime * 250;
  // Uses the age before this step is added, so a new particle starts at alpha 1 and scale 0. At
  // age 0.25 of a total of 1 it has alpha 0.75 and scale 0.25: it grows as it fades.
  particle.alpha = 1.0 - particle.currentTime / particle.totalTime;
  particle.scale = 1.0 - particle.alpha;
  particle.currentTime += passedTime;
}

// Grows the pool by up to byAmount entries, limited by mMaxCapacity, and recreates the GPU buffers
// in every case. With 128 entries and a maximum of 200, asking for 128 more gives 200. The sum is
// formed in long long so that a large amount cannot overflow int.
void ParticleSystem::raiseCapacity(int byAmount) {
  const int oldCapacity = capacity();
  // The pool never shrinks: after a lowered maximum the buffers still hold every particle.
  const int newCapacity = std::max(
      oldCapacity, int(std::min<long long>(mMaxCapacity, (long long)oldCapacity + byAmount)));
  requireContext();

  if (newCapacity > oldCapacity) {
    Ref<VertexData> baseVertexData = host::make<VertexData>(4, false);
    baseVertexData->setTexCoords(0, 0, 0);
    baseVertexData->setTexCoords(1, 1, 0);
    baseVertexData->setTexCoords(2, 0, 1);
    baseVertexData->setTexCoords(3, 1, 1);
    mTexture->adjustVertexData(*baseVertexData, 0, 4);

    mParticles.resize(size_t(newCapacity));
    mIndices.resize(size_t(newCapacity) * 6);
    for (int i = oldCapacity; i < newCapacity; ++i) {
      const int vertex = i * 4;
      const size_t index = size_t(i) * 6;
      mVertexData->append(*baseVertexData);
      // Two triangles share the edge between the quad's second and third vertices. For i = 1 the
      // vertices are 4 to 7 and the indices 4, 5, 6 and 5, 7, 6.
      mIndices[index] = uint16_t(vertex);
      mIndices[index + 1] = uint16_t(vertex + 1);
      mIndices[index + 2] = uint16_t(vertex + 2);
      mIndices[index + 3] = uint16_t(vertex + 1);
      mIndices[index + 4] = uint16_t(vertex + 3);
      mIndices[index + 5] = uint16_t(vertex + 2);
    }
    const std::vector<double>& raw = mVertexData->rawData();
    mUploadBuffer.resize(raw.size());
    // Only the new tail is copied from the templates; copying from the beginning would overwrite
    // the positions and colours already written for live particles.
    std::copy(raw.begin() + long(oldCapacity) * 4 * kStride, raw.end(),
              mUploadBuffer.begin() + long(oldCapacity) * 4 * kStride);
  }
  createBuffers();
}

void ParticleSystem::createBuffers() {
  host::gpu::GpuContext& context = requireContext();
  if (mVertexBuffer) mVertexBuffer->dispose();
  if (mIndexBuffer) mIndexBuffer->dispose();
  mVertexBuffer = nullptr;
  mIndexBuffer = nullptr;
  const int numParticles = capacity();
  // An empty pool keeps null buffers, which render checks for before it uploads.
  if (numParticles == 0) return;
  mVertexBuffer = context.createVertexBuffer(numParticles * 4, kStride, "staticDraw");
  mVertexBuffer->uploadFromVector(std::span<const float>(mUploadBuffer), 0, numParticles * 4);
  mIndexBuffer = context.createIndexBuffer(numParticles * 6, "staticDraw");
  mIndexBuffer->uploadFromVector(std::span<const uint16_t>(mIndices), 0, numParticles * 6);
}

void ParticleSystem::start(double duration) {
  if (mEmissionRate != 0) mEmissionTime = duration;
}

void ParticleSystem::stop(bool clearParticles) {
  mEmissionTime = 0;
  if (clearParticles) {
    // A zero count alone ends ageing and drawing; the entries stay in the pool for reuse, and
    // slots not yet used are null and skipped.
    mNumParticles = 0;
    for (const Ref<Particle>& particle : mParticles) {
      if (!particle) continue;
      particle->x = -10000;
      particle->y = -10000;
    }
  }
}

void ParticleSystem::setMaxCapacity(int value) { mMaxCapacity = clampCapacity(value); }

void ParticleSystem::advanceTime(double passedTime) { step<ParticleSystem>(passedTime); }

// Rewrites the quads of the live particles. Entries below mNumParticles must already exist,
// because they are dereferenced here without the creation that particleAt does.
void ParticleSystem::updateVertices() {
  const double textureWidth = mTexture->width();
  const double textureHeight = mTexture->height();
  for (int i = 0; i < mNumParticles; ++i) {
    step_detail::writeQuad(*mParticles[size_t(i)], mUploadBuffer.data() + size_t(i) * 4 * kStride,
                           textureWidth, textureHeight);
  }
}

Rectangle ParticleSystem::getBounds(const DisplayObject* targetSpace, Rectangle* resultRect) const {
  // Maps the local origin into the target space; the result is returned and, if resultRect is
  // given, also stored there.
  getTransformationMatrix(targetSpace, &sHelperMatrix);
  engine::utils::MatrixUtil::transformCoords(sHelperMatrix, 0, 0, &sHelperPoint);
  Rectangle result(sHelperPoint.x, sHelperPoint.y, 0, 0);
  if (resultRect != nullptr) *resultRect = result;
  return result;
}

void ParticleSystem::render(engine::core::RenderSupport& support, double parentAlpha) {
  if (mNumParticles == 0) return;
  // Earlier batched quads go first; particles never join a batch.
  support.finishQuadBatch();
  support.raiseDrawCount();

  const double alpha = parentAlpha * this->alpha();
  // Premultiplied colours must shrink along with alpha, others must not. With parent and own alpha
  // both 0.5 the constants are 0.25 four times for a premultiplied texture, otherwise 1, 1, 1,
  // 0.25.
  const double a = mTexture->premultipliedAlpha() ? alpha : 1.0;
  sRenderAlpha = {a, a, a, alpha};

  host::gpu::GpuContext& context = requireContext();
  if (!mVertexBuffer || !mProgram) return;
  // Uploads just the live front of the pool, four vertices and six indices per particle.
  mVertexBuffer->uploadFromVector(std::span<const float>(mUploadBuffer), 0, mNumParticles * 4);
  mIndexBuffer->uploadFromVector(std::span<const uint16_t>(mIndices), 0, mNumParticles * 6);

  context.setBlendFactors(mBlendFactorSource, mBlendFactorDestination);
  context.setTextureAt(0, mTexture->base());
  context.setProgram(mProgram);
  context.setProgramConstantsFromMatrix("vertex", 0, support.mvpMatrix3D(), true);
  // The matrix fills constant registers 0 to 3, so the alpha factors go into 4, where the vertex
  // shader reads them as vc4.
  context.setProgramConstantsFromVector("vertex", 4, sRenderAlpha, 1);
  context.setVertexBufferAt(0, mVertexBuffer, VertexData::POSITION_OFFSET, "float2");
  context.setVertexBufferAt(1, mVertexBuffer, VertexData::COLOR_OFFSET, "float4");
  context.setVertexBufferAt(2, mVertexBuffer, VertexData::TEXCOORD_OFFSET, "float2");
  context.drawTriangles(mIndexBuffer, 0, mNumParticles * 2);

  // Unbinds the texture and the three vertex streams so that later draws do not inherit them.
  context.setTextureAt(0, nullptr);
  context.setVertexBufferAt(0, nullptr, 0, "float4");
  context.setVertexBufferAt(1, nullptr, 0, "float4");
  context.setVertexBufferAt(2, nullptr, 0, "float4");
}

void ParticleSystem::setTexture(const Ref<engine::textures::Texture>& value) {
  mTexture = host::notNull(value);
  createProgram();
}

// Compiles the program for the current texture. Mipmapping and compression format are written into
// the sampling options of the shader text, so a different texture needs a new program.
void ParticleSystem::createProgram() {
  // Throws before the old program is disposed, so a missing context leaves it in place.
  requireContext();
  if (mProgram) mProgram->dispose();
  mProgram = nullptr;

  const std::string format = mTexture->format();
  std::string options = "2d, clamp, linear, ";
  options += mTexture->mipMapping() ? "mipnearest" : "mipnone";
  if (format == "compressed")
    options += ", dxt1";
  else if (format == "compressedAlpha")
    options += ", dxt5";

  const std::string vertexShader =
      "m44 op, va0, vc0 \n"
      "mul v0, va1, vc4 \n"  // colour times the alpha constants
      "mov v1, va2      \n";
  const std::string fragmentShader = "tex ft1, v1, fs0 <" + options + "> \n" + "mul oc, ft1, v0";
  mProgram = engine::core::RenderSupport::assembleGasm(vertexShader, fragmentShader);
}

}  // namespace extend::particlesystem
