/*
 * Draws display objects into a texture by making it the render target, running a block of drawing
 * and giving the earlier target back. draw and drawBundled both pass through renderBundled, which
 * prepares the target once; while its block runs, mDrawing is set and further draw calls go
 * straight to render. With two buffers, each pass swaps them and first copies the last result into
 * the new target. mBufferReady says whether there is earlier content worth keeping, and clear sets
 * it as well.
 */
#include "engine/textures/RenderTexture.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/RenderSupport.h"
#include "engine/display/BlendMode.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Image.h"
#include "engine/errors/MissingContextError.h"
#include "engine/filters/FragmentFilter.h"
#include "engine/textures/ConcreteTexture.h"
#include "engine/textures/TextureSmoothing.h"
#include "engine/utils/SystemUtil.h"
#include "engine/utils/execute.h"
#include "engine/utils/getNextPowerOfTwo.h"
#include "host/core/ClassInfo.h"
#include "host/core/PlainObject.h"
#include "host/gpu/GpuContext.h"
#include "host/gpu/GpuVertexBuffer.h"
#include "host/gpu/textures/RectangleTexture.h"

namespace engine::textures {

using host::Ref;
using host::geom::Matrix;
using host::geom::Rectangle;

namespace {

// Shared by all render textures but read only in the constructor, so a change does not affect
// textures that already exist.
bool sOptimizePersistentBuffers = false;
// Scratch rectangle, filled anew in each drawing pass.
Rectangle sClipRect;

// The result is also a divisor in makeBuffer, so a scale of 0 must not get through.
double legalScale(double scale) {
  return scale <= 0 ? core::Engine::currentContentScaleFactor() : scale;
}

// The texture drawn into: the requested size where the context allows any size, else the next
// powers of two.
Ref<Texture> makeBuffer(int width, int height, double scale, std::string_view format, bool repeat,
                        bool nonPot) {
  double legalWidth = width, legalHeight = height;
  if (!nonPot) {
    // The rounding happens in pixels and the result goes back to points: 100 points at scale 2 are
    // 200 pixels, rounded up to 256, which makes 128 points.
    legalWidth = utils::getNextPowerOfTwo(width * scale) / scale;
    legalHeight = utils::getNextPowerOfTwo(height * scale) / scale;
  }
  return Texture::empty(legalWidth, legalHeight, RenderTexture::PMA, false, true, scale, format,
                        repeat);
}

Ref<Texture> makeActiveTexture(int width, int height, double scale, std::string_view format,
                               bool repeat) {
  // The base class is built before the constructor's body runs, so the context has to be checked
  // here, ahead of the probe and the texture creation.
  if (core::Engine::currentContext() == nullptr) throw errors::MissingContextError();
  return makeBuffer(width, height, legalScale(scale), format, repeat,
                    RenderTexture::supportsNonPotDimensions());
}

// The requested area of the texture drawn into (the sub-texture copies it).
const Rectangle* requestedRegion(int width, int height) {
  // Static, so that the returned pointer is still valid after the function has returned.
  static Rectangle region;
  region.setTo(0, 0, width, height);
  return &region;
}

}  // namespace

// The sub-texture part shows only the requested area of a texture that may have been rounded up,
// and owns that texture. A second one is made only for persistent textures that cannot rely on a
// single buffer.
RenderTexture::RenderTexture(int width, int height, bool persistent, double scale,
                             std::string_view format, bool repeat)
    : SubTexture(makeActiveTexture(width, height, scale, format, repeat),
                 requestedRegion(width, height), true),
      mIsPersistent(persistent) {
  // base() follows the active one of its buffers, which drawing into it swaps.
  setStateTwin(nullptr);
  // The argument may still be the default -1. The second buffer must be made with the same
  // resolved scale as the first.
  scale = legalScale(scale);
  mActiveTexture = parent();
  const double rootWidth = mActiveTexture->root()->width();
  const double rootHeight = mActiveTexture->root()->height();
  mSupport = host::make<core::RenderSupport>();
  mSupport->setProjectionMatrix(0, 0, rootWidth, rootHeight, width, height);

  if (persistent &&
      !(sOptimizePersistentBuffers && utils::SystemUtil::supportsRelaxedTargetClearRequirement())) {
    mBufferTexture = makeBuffer(width, height, scale, format, repeat, supportsNonPotDimensions());
    mHelperImage = host::make<display::Image>(mBufferTexture);
    // The old content is copied once per pass; smoothing could blur it a little more each time.
    mHelperImage->setSmoothing(TextureSmoothing::NONE);
  }
}

RenderTexture::~RenderTexture() = default;

const host::ClassInfo& RenderTexture::staticClassInfo() {
  static const host::ClassInfo info(
      "engine.textures::RenderTexture", &SubTexture::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) { t.add("isPersistent", &RenderTexture::isPersistent); });
  return info;
}

const host::ClassInfo& RenderTexture::classInfo() const { return staticClassInfo(); }

bool RenderTexture::optimizePersistentBuffers() { return sOptimizePersistentBuffers; }

void RenderTexture::setOptimizePersistentBuffers(bool value) { sOptimizePersistentBuffers = value; }

void RenderTexture::resetForTests() { sOptimizePersistentBuffers = false; }

void RenderTexture::dispose() {
  // A second call must stop here, before it reaches the render state and the buffers again.
  if (mDisposed) return;
  mDisposed = true;
  mSupport->dispose();
  // The sub-texture part owns the texture created first, which is one of these two: each is
  // disposed here, and its second disposal below does nothing.
  mActiveTexture->dispose();
  if (mBufferTexture) {
    mBufferTexture->dispose();
    mHelperImage->dispose();
  }
  SubTexture::dispose();
}

host::gpu::textures::TextureBase* RenderTexture::base() const { return mActiveTexture->base(); }

ConcreteTexture* RenderTexture::root() const { return mActiveTexture->root(); }

void RenderTexture::draw(display::DisplayObject* object, const Matrix* matrix, double alpha,
                         int antiAliasing) {
  if (object == nullptr || mDisposed) return;
  // Inside a running block the target is already set and cleared; another full pass would swap the
  // buffers in the middle of the drawing.
  if (mDrawing) {
    render(*object, matrix, alpha);
  } else {
    // Keeps the object alive for the whole pass.
    Ref<display::DisplayObject> held(object);
    // Handed on by reference alone, small enough that the block needs no heap.
    const auto block = [&] { render(*held, matrix, alpha); };
    renderBundled([&block] { block(); }, antiAliasing);
  }
}

void RenderTexture::drawBundled(const host::Function& drawingBlock, int antiAliasing) {
  renderBundled(
      [&] {
        // The arguments stand for object, matrix and alpha: no object, no matrix, full alpha.
        utils::execute(drawingBlock,
                       {host::Value(nullptr), host::Value(nullptr), host::Value(1.0)});
      },
      antiAliasing);
}

void RenderTexture::render(display::DisplayObject& object, const Matrix* matrix, double alpha) {
  filters::FragmentFilter* filter = object.filter();
  // Starts each object from a clean matrix, so that transforms of objects drawn earlier in the
  // same block do not add up.
  mSupport->loadIdentity();
  const std::string& mode = object.blendMode();
  // The object is drawn here without its parents, so AUTO has no mode to take over and becomes
  // NORMAL.
  mSupport->setBlendMode(mode == display::BlendMode::AUTO ? display::BlendMode::NORMAL : mode);
  if (matrix != nullptr)
    mSupport->prependMatrix(*matrix);
  else
    mSupport->transformMatrix(object);
  // A filter takes over the drawing of the object and gets the same render state and alpha.
  if (filter != nullptr)
    filter->render(object, *mSupport, alpha);
  else
    object.render(*mSupport, alpha);
}

void RenderTexture::renderBundled(const std::function<void()>& block, int antiAliasing) {
  core::Engine* engine = core::Engine::current();
  if (core::Engine::currentContext() == nullptr) throw errors::MissingContextError();
  // An invalid context or a disposed texture makes the pass do nothing: the block is not run and
  // no error is thrown.
  if (!engine->contextValid() || mDisposed) return;

  // Drawn into in the middle of another drawing (a pass texture of a filter, another render
  // texture): that target gets the GPU back afterwards.
  Ref<Texture> outerTarget(core::RenderSupport::currentGpuTarget());

  // If A holds the last result and B is the spare, B becomes the target and A the source of the
  // helper image. After the pass B is active, and the next pass swaps back.
  if (mBufferTexture) {
    std::swap(mActiveTexture, mBufferTexture);
    mHelperImage->setTexture(mBufferTexture);
  }

  sClipRect.setTo(0, 0, mActiveTexture->width(), mActiveTexture->height());
  mSupport->pushClipRect(sClipRect);
  mSupport->setRenderTarget(mActiveTexture.get(), antiAliasing);
  // A single-buffered persistent texture that already holds content keeps it.
  if (mBufferTexture || !mIsPersistent || !mBufferReady) core::RenderSupport::clear(0, 0.0);

  // On the first pass the other buffer holds nothing yet, so there is nothing to copy and only the
  // flag is set. Later passes draw the old content before the block, so new objects land on top of
  // it.
  if (mBufferTexture && mBufferReady)
    mHelperImage->render(*mSupport, 1.0);
  else
    mBufferReady = true;

  // Works from its destructor, so the outer target and the clip rectangle are also put back when
  // the block throws.
  struct Restore {
    RenderTexture& self;
    Texture* outerTarget;
    ~Restore() {
      self.mDrawing = false;
      // Quads still waiting in the batch must be drawn while this texture is the target; after the
      // switch below they would land in the outer one.
      self.mSupport->finishQuadBatch();
      self.mSupport->nextFrame();
      self.mSupport->setRenderTarget(outerTarget);
      self.mSupport->popClipRect();
    }
  } restore{*this, outerTarget.get()};
  mDrawing = true;
  block();
}

// Fills the active buffer without swapping. Because mBufferReady is set, the next pass of a
// persistent texture keeps this colour as its background.
void RenderTexture::clear(uint32_t rgb, double alpha) {
  core::Engine* engine = core::Engine::current();
  if (core::Engine::currentContext() == nullptr) throw errors::MissingContextError();
  if (!engine->contextValid() || mDisposed) return;
  Ref<Texture> outerTarget(core::RenderSupport::currentGpuTarget());
  mSupport->setRenderTarget(mActiveTexture.get());
  core::RenderSupport::clear(rgb, alpha);
  mSupport->setRenderTarget(outerTarget.get());
  mBufferReady = true;
}

// Finds the answer by trying: it holds only if a rectangle texture can be created, rendered into
// and cleared, and a vertex buffer created after that, all without an error.
bool RenderTexture::supportsNonPotDimensions() {
  core::Engine* engine = core::Engine::current();
  host::PlainObject& data = engine->contextData();
  if (data.has(CONTEXT_POT_SUPPORT_KEY)) return data.get(CONTEXT_POT_SUPPORT_KEY).toBoolean();

  bool supported = false;
  host::gpu::GpuContext* context = engine->context();
  if (engine->profile() != "baselineConstrained" && context != nullptr) {
    Ref<host::gpu::textures::RectangleTexture> texture;
    Ref<host::gpu::GpuVertexBuffer> buffer;
    try {
      // A height of 3 is not a power of two, so this size puts the question to the context.
      texture = context->createRectangleTexture(2, 3, "bgra", true);
      context->setRenderToTexture(texture);
      context->clear();
      context->setRenderToBackBuffer();
      buffer = context->createVertexBuffer(1, 1, "staticDraw");
      supported = true;
    } catch (const host::Error&) {
      supported = false;
    }
    // Both test objects are released whether the attempt succeeded or stopped halfway; what was
    // not created is still null.
    if (texture) texture->dispose();
    if (buffer) buffer->dispose();
  }
  // A negative answer is stored too, so a failing attempt is not repeated for each new texture.
  data.set(CONTEXT_POT_SUPPORT_KEY, supported);
  return supported;
}

}  // namespace engine::textures
