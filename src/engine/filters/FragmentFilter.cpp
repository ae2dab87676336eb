/*
 * Draws a display object into a texture, runs that texture through the subclass's shader passes
 * and puts the result on the previous render target or into a cached quad batch. `render` chooses
 * between cache and live passes, `compile` returns a batch without storing it, and both rely on
 * `renderPasses`. That method measures the area, prepares programs, buffers and pass textures, and
 * brackets each draw with `activate` and `deactivate`. GPU resources are made on demand, and a new
 * context causes programs to be fetched again and a cache to be redrawn.
 */
#include "engine/filters/FragmentFilter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/RenderSupport.h"
#include "engine/display/BlendMode.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Image.h"
#include "engine/display/QuadBatch.h"
#include "engine/display/Stage.h"
#include "engine/errors/MissingContextError.h"
#include "engine/events/Event.h"
#include "engine/filters/FragmentFilterMode.h"
#include "engine/textures/Texture.h"
#include "engine/utils/MatrixUtil.h"
#include "engine/utils/RectangleUtil.h"
#include "engine/utils/SystemUtil.h"
#include "engine/utils/getNextPowerOfTwo.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/display/GpuSurface.h"
#include "host/errors/IllegalOperationError.h"
#include "host/gpu/GpuContext.h"
#include "host/gpu/GpuIndexBuffer.h"
#include "host/gpu/GpuProgram.h"
#include "host/gpu/GpuVertexBuffer.h"
#include "host/gpu/textures/TextureBase.h"

namespace engine::filters {

using host::Ref;
using host::geom::Matrix;
using host::geom::Rectangle;

namespace {
// Scratch values shared by all filters. Each is filled and used up with no object drawn in
// between, so a nested filter cannot overwrite it midway.
Rectangle sStageBounds;
Matrix sTransformationMatrix;
}  // namespace

FragmentFilter::FragmentFilter(int numPasses, double resolution)
    : mNumPasses(numPasses), mMode(FragmentFilterMode::REPLACE), mResolution(resolution) {
  if (numPasses < 1) throw host::ArgumentError("At least one pass is required.");
  mVertexData = host::make<utils::VertexData>(4);
  // The texture coordinates are set once, because the quad covers the whole pass texture; only the
  // positions change from render to render.
  mVertexData->setTexCoords(0, 0, 0);
  mVertexData->setTexCoords(1, 1, 0);
  mVertexData->setTexCoords(2, 0, 1);
  mVertexData->setTexCoords(3, 1, 1);
  // Corners run top left, top right, bottom left, bottom right, so these are the two triangles
  // that share the diagonal from corner 1 to corner 2.
  mIndexData = {0, 1, 2, 1, 3, 2};
  // The programs are fetched before the first pass (a base constructor cannot reach the
  // subclass's createPrograms) and again after every new context. Held weakly: the surface
  // never keeps a filter alive.
  core::Engine* engine = core::Engine::current();
  // Without an engine or surface nothing is registered, and `ensurePrograms` fetches the programs
  // at the first render instead.
  if (host::events::EventDispatcher* surface = engine ? engine->gpuSurface() : nullptr) {
    surface->addEventListener(events::Event::GPU_CONTEXT_CREATE,
                              host::Function(this, &FragmentFilter::onContextCreated), false, 0,
                              true);
    mSurface = surface;
  }
}

// A filter dropped without dispose() still gives its textures and buffers back to the context.
FragmentFilter::~FragmentFilter() {
  // After `dispose` the buffers are null and the texture list and cache are empty, so nothing is
  // given back twice.
  if (mVertexBuffer) mVertexBuffer->dispose();
  if (mIndexBuffer) mIndexBuffer->dispose();
  disposePassTextures();
  disposeCache();
}

const host::ClassInfo& FragmentFilter::staticClassInfo() {
  static const host::ClassInfo info(
      "engine.filters::FragmentFilter", &host::Object::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        t.add("isCached", &FragmentFilter::isCached);
        t.add("resolution", &FragmentFilter::resolution, &FragmentFilter::setResolution);
        t.add("mode", &FragmentFilter::mode, &FragmentFilter::setMode);
        t.add("offsetX", &FragmentFilter::offsetX, &FragmentFilter::setOffsetX);
        t.add("offsetY", &FragmentFilter::offsetY, &FragmentFilter::setOffsetY);
      });
  return info;
}

const host::ClassInfo& FragmentFilter::classInfo() const { return staticClassInfo(); }

void FragmentFilter::dispose() {
  // Unregistering comes first, so a later context does not bring programs or cache back to a
  // disposed filter. The surface may already be gone, hence the lock.
  if (Ref<host::events::EventDispatcher> surface = mSurface.lock()) {
    surface->removeEventListener(events::Event::GPU_CONTEXT_CREATE,
                                 host::Function(this, &FragmentFilter::onContextCreated));
  }
  mSurface = nullptr;
  if (mVertexBuffer) mVertexBuffer->dispose();
  if (mIndexBuffer) mIndexBuffer->dispose();
  mVertexBuffer = nullptr;
  mIndexBuffer = nullptr;
  disposePassTextures();
  disposeCache();
}

void FragmentFilter::onContextCreated() {
  // The buffers died with the old context: dropped, not disposed.
  mVertexBuffer = nullptr;
  mIndexBuffer = nullptr;
  disposePassTextures();
  createPrograms();
  mProgramsCreated = true;
  // The cached picture belonged to the old context. `cache` drops it and leaves a request, so the
  // next `render` draws it anew; a request that was still pending simply stands.
  if (mCache) cache();
}

void FragmentFilter::ensurePrograms() {
  // The flag keeps this to one fetch, however often the filter renders; `onContextCreated`
  // bypasses it because a new context needs new programs.
  if (mProgramsCreated) return;
  createPrograms();
  mProgramsCreated = true;
}

void FragmentFilter::setResolution(double value) {
  // Written as a negated comparison so that not-a-number is refused as well as zero and negative
  // values. An existing cache keeps its old resolution until `cache` is called again.
  if (!(value > 0)) throw host::ArgumentError("Resolution must be > 0");
  mResolution = value;
}

void FragmentFilter::cache() {
  // Nothing is drawn here, so no context is needed yet; the next `render` builds the picture. The
  // old one is released at once.
  mCacheRequested = true;
  disposeCache();
}

void FragmentFilter::clearCache() {
  // Clearing the request too cancels a cache that was asked for but not yet drawn.
  mCacheRequested = false;
  disposeCache();
}

void FragmentFilter::deactivate(int, host::gpu::GpuContext&, textures::Texture&) {}

Ref<host::gpu::GpuProgram> FragmentFilter::assembleGasm(std::string_view fragmentShader,
                                                        std::string_view vertexShader) {
  if (fragmentShader.empty()) fragmentShader = STD_FRAGMENT_SHADER;
  if (vertexShader.empty()) vertexShader = STD_VERTEX_SHADER;
  // The argument order flips here: this method takes the fragment shader first, `RenderSupport`
  // the vertex shader.
  return core::RenderSupport::assembleGasm(vertexShader, fragmentShader);
}

void FragmentFilter::render(display::DisplayObject& object, core::RenderSupport& support,
                            double parentAlpha) {
  // Held for the whole call: drawing the object may run code that drops it from its parent.
  Ref<display::DisplayObject> held(&object);
  Ref<FragmentFilter> self(this);
  // In this mode the object is drawn first and the filter output lands on top of it; the below
  // mode draws the object after the output. In the replace mode only the output appears.
  if (mMode == FragmentFilterMode::ABOVE) object.render(support, parentAlpha);

  if (mCacheRequested) {
    mCacheRequested = false;
    // Cached at full alpha, because the parent's alpha is applied each time the batch is drawn.
    // The pass textures are then released, as drawing the cache does not use them.
    mCache = renderPasses(object, support, 1.0, true);
    disposePassTextures();
  }

  if (mCache)
    mCache->render(support, parentAlpha);
  else
    renderPasses(object, support, parentAlpha, false);

  if (mMode == FragmentFilterMode::BELOW) object.render(support, parentAlpha);
}

Ref<display::QuadBatch> FragmentFilter::compile(display::DisplayObject& object) {
  // Without a cache the batch below is new on each call and is not kept in `mCache`, so
  // `disposeCache` will not release its texture.
  if (mCache) return mCache;
  Ref<display::DisplayObject> held(&object);
  Ref<core::RenderSupport> support = host::make<core::RenderSupport>();
  support->prependMatrix(object.getTransformationMatrix(object.stage()));
  struct DisposeSupport {
    core::RenderSupport& support;
    // Runs on leaving `compile`, also when `renderPasses` throws.
    ~DisposeSupport() { support.dispose(); }
  } disposeSupport{*support};
  return renderPasses(object, *support, 1.0, true);
}

Ref<display::QuadBatch> FragmentFilter::renderPasses(display::DisplayObject& object,
                                                     core::RenderSupport& support,
                                                     double parentAlpha, bool intoCache) {
  core::Engine* engine = core::Engine::current();
  host::gpu::GpuContext* context = core::Engine::currentContext();
  if (context == nullptr) throw errors::MissingContextError();
  display::Stage* stage = object.stage();
  display::Stage* engineStage = host::notNull(engine->stage());
  // Texture pixels per stage point: content scale 2 with resolution 0.5 gives 1.
  const double scale = core::Engine::currentContentScaleFactor() * mResolution;
  Rectangle& bounds = mHelperRect;
  Rectangle& potBounds = mHelperRect2;

  // Live passes are cut to the stage, but a cache keeps the parts outside it, since the object may
  // move into view later.
  calculateBounds(object, stage, scale, !intoCache, bounds, potBounds, context->maxTextureSize());
  // With nothing to show, the pass textures are released. A cache request still gets an empty
  // batch, so later renders find a cache and do not measure again.
  if (bounds.isEmpty()) {
    disposePassTextures();
    return intoCache ? host::make<display::QuadBatch>() : nullptr;
  }

  ensurePrograms();
  updateBuffers(*context, potBounds);
  updatePassTextures(potBounds.width, potBounds.height, scale);

  // Quads collected so far belong to the current target and must be drawn before it is switched.
  support.finishQuadBatch();
  support.raiseDrawCount(uint32_t(mNumPasses));
  support.pushMatrix();
  support.pushMatrix3D();
  // Drawing into textures replaces the projection, so it is saved along with the render target for
  // the way back.
  mHelperMatrix.copyFrom(support.projectionMatrix());
  mHelperMatrix3D.copyFrom(support.projectionMatrix3D());
  Ref<textures::Texture> previousTarget(support.renderTarget());

  // A previous target means this drawing happens inside another texture, which the last pass must
  // continue without clearing.
  if (previousTarget && !utils::SystemUtil::supportsRelaxedTargetClearRequirement()) {
    throw host::errors::IllegalOperationError(
        "To nest filters, you need at least host runtime version 15.");
  }

  Ref<textures::Texture> cacheTexture;
  if (intoCache) {
    cacheTexture = textures::Texture::empty(potBounds.width, potBounds.height, PMA, false, true,
                                            scale, "bgra", false);
  }

  // The object itself into the first pass texture.
  support.setRenderTarget(mPassTextures[0].get());
  core::RenderSupport::clear();
  support.setBlendMode(display::BlendMode::NORMAL);
  // Places the corner of `bounds` at the texture's corner, so the object is drawn at its usual
  // stage position yet fills the texture from there.
  support.setProjectionMatrix(bounds.x, bounds.y, potBounds.width, potBounds.height,
                              engineStage->stageWidth(), engineStage->stageHeight(),
                              &engineStage->cameraPosition());
  // The parent's alpha goes in here, so the passes must not apply it a second time.
  object.render(support, parentAlpha);
  support.finishQuadBatch();

  core::RenderSupport::setBlendFactors(PMA, display::BlendMode::NORMAL);
  // The quad's corners are already in the coordinates the bounds were measured in, so no object
  // matrix may apply. The clip limits the passes to the used area of the larger power-of-two
  // texture.
  support.loadIdentity();
  support.pushClipRect(bounds);
  context->setVertexBufferAt(mVertexPosAtID, mVertexBuffer, 0, "float2");
  context->setVertexBufferAt(mTexCoordsAtID, mVertexBuffer, 6, "float2");

  // Two textures take turns as source and target. With three passes, pass 0 reads texture 0 and
  // writes 1, pass 1 reads 1 and writes 0, and pass 2 reads 0 and writes to the final target.
  for (int i = 0; i < mNumPasses; ++i) {
    if (i < mNumPasses - 1) {
      support.setRenderTarget(&getPassTexture(i + 1));
      core::RenderSupport::clear();
    } else if (intoCache) {
      support.setRenderTarget(cacheTexture.get());
      core::RenderSupport::clear();
    } else {
      // Only the last live pass uses the saved projection, the filter's offset and the object's
      // blend mode, so the result blends with the scene once.
      support.setProjectionMatrix(mHelperMatrix);
      support.setProjectionMatrix3D(mHelperMatrix3D);
      support.setRenderTarget(previousTarget.get());
      support.translateMatrix(mOffsetX, mOffsetY);
      support.setBlendMode(object.blendMode());
      support.applyBlendMode(PMA);
    }

    textures::Texture& passTexture = getPassTexture(i);
    // Uploaded in each pass because the last live pass changes both projection and translation.
    context->setProgramConstantsFromMatrix("vertex", mMvpConstantID, support.mvpMatrix3D(), true);
    context->setTextureAt(mBaseTextureID, passTexture.base());
    activate(i, *context, passTexture);
    context->drawTriangles(mIndexBuffer, 0, 2);
    deactivate(i, *context, passTexture);
  }

  // Unbound so that later draws do not inherit the streams, and the pass texture is free to be a
  // render target again.
  context->setVertexBufferAt(mVertexPosAtID, nullptr, 0, "float4");
  context->setVertexBufferAt(mTexCoordsAtID, nullptr, 0, "float4");
  context->setTextureAt(mBaseTextureID, nullptr);
  support.popMatrix();
  support.popMatrix3D();
  support.popClipRect();

  if (!intoCache) return nullptr;

  // A live render came back to the old target in its last pass; the cache path ended on its own
  // texture and has to return here.
  support.setRenderTarget(previousTarget.get());
  support.setProjectionMatrix(mHelperMatrix);
  support.setProjectionMatrix3D(mHelperMatrix3D);

  Ref<display::QuadBatch> quadBatch = host::make<display::QuadBatch>();
  Ref<display::Image> image = host::make<display::Image>(cacheTexture);
  // The picture was made in stage coordinates, but the batch is drawn under the object's own
  // matrix, so that matrix is undone. For an unscaled object at x 100 with bounds starting at 90,
  // the quad sits at -10 in local space. The filter's offset is added here because the cache pass
  // skipped it.
  object.getTransformationMatrix(stage, &sTransformationMatrix);
  sTransformationMatrix.invert();
  utils::MatrixUtil::prependTranslation(sTransformationMatrix, bounds.x + mOffsetX,
                                        bounds.y + mOffsetY);
  quadBatch->addImage(*image, 1.0, &sTransformationMatrix);
  return quadBatch;
}

void FragmentFilter::updateBuffers(host::gpu::GpuContext& context, const Rectangle& bounds) {
  mVertexData->setPosition(0, bounds.x, bounds.y);
  mVertexData->setPosition(1, bounds.right(), bounds.y);
  mVertexData->setPosition(2, bounds.x, bounds.bottom());
  mVertexData->setPosition(3, bounds.right(), bounds.bottom());
  // The buffers are made at the first render and after a new context. The indices never change and
  // are uploaded once, the positions on each call.
  if (!mVertexBuffer) {
    mVertexBuffer =
        context.createVertexBuffer(4, utils::VertexData::ELEMENTS_PER_VERTEX, "staticDraw");
    mIndexBuffer = context.createIndexBuffer(6, "staticDraw");
    mIndexBuffer->uploadFromVector(std::span<const uint32_t>(mIndexData), 0, 6);
  }
  mVertexBuffer->uploadFromVector(std::span<const double>(mVertexData->rawData()), 0, 4);
}

void FragmentFilter::updatePassTextures(double width, double height, double scale) {
  const size_t numPassTextures = mNumPasses > 1 ? 2 : 1;
  // The count is compared first, so texture 0 is not touched while the list is empty. The
  // tolerance absorbs rounding, since the sizes were divided by the scale and are multiplied back
  // here.
  const bool needsUpdate = mPassTextures.size() != numPassTextures ||
                           std::abs(mPassTextures[0]->nativeWidth() - width * scale) > 0.1 ||
                           std::abs(mPassTextures[0]->nativeHeight() - height * scale) > 0.1;
  if (!needsUpdate) return;

  disposePassTextures();
  for (size_t i = 0; i < numPassTextures; ++i) {
    mPassTextures.push_back(
        textures::Texture::empty(width, height, PMA, false, true, scale, "bgra", false));
  }
}

textures::Texture& FragmentFilter::getPassTexture(int pass) const {
  // With a single pass only index 0 is asked for, which matches the one texture made then.
  return *mPassTextures[size_t(pass % 2)];
}

void FragmentFilter::calculateBounds(display::DisplayObject& object,
                                     display::DisplayObject* targetSpace, double scale,
                                     bool intersectWithStage, Rectangle& resultRect,
                                     Rectangle& resultPotRect, int maxTextureSize) const {
  double marginX = mMarginX;
  double marginY = mMarginY;

  if (auto* stage = dynamic_cast<display::Stage*>(targetSpace)) {
    if (&object == stage || &object == object.root()) {
      // The stage and the root fill the whole stage area, so they get no margin.
      marginX = marginY = 0;
      resultRect.setTo(0, 0, stage->stageWidth(), stage->stageHeight());
    } else {
      object.getBounds(stage, &resultRect);
    }
    if (intersectWithStage) {
      sStageBounds.setTo(0, 0, stage->stageWidth(), stage->stageHeight());
      // The cut comes before the margins are added: bounds from -50 to 30 become 0 to 30 and, with
      // a margin of 8, end up as -8 to 38.
      utils::RectangleUtil::intersect(resultRect, sStageBounds, &resultRect);
    }
  } else {
    object.getBounds(targetSpace, &resultRect);
  }

  // Leaves `resultPotRect` as it was, so callers must test `resultRect` before using it.
  if (resultRect.isEmpty()) return;

  resultRect.inflate(marginX, marginY);
  const int minSize = int(MIN_TEXTURE_SIZE / scale);
  // The GPU refuses textures beyond its maximum side: the filtered area is cut to what the
  // largest pass texture holds, from its top-left corner.
  const auto potSize = [&](double size) {
    // Rounding is done in pixels and the result returned in points: a width of 116 at scale 2 is
    // 232 pixels, rounds up to 256 and comes back as 128.
    int pixels = utils::getNextPowerOfTwo(std::max(size, double(minSize)) * scale);
    if (maxTextureSize > 0 && pixels > maxTextureSize) pixels = maxTextureSize;
    return pixels / scale;
  };
  const double potWidth = potSize(resultRect.width);
  const double potHeight = potSize(resultRect.height);
  // Matters when the maximum side was hit: at scale 1 and a limit of 2048, a width of 3000 is cut
  // to 2048 to stay inside the texture.
  resultRect.width = std::min(resultRect.width, potWidth);
  resultRect.height = std::min(resultRect.height, potHeight);
  resultPotRect.setTo(resultRect.x, resultRect.y, potWidth, potHeight);
}

void FragmentFilter::disposePassTextures() {
  for (const Ref<textures::Texture>& texture : mPassTextures) texture->dispose();
  // The emptied list makes `updatePassTextures` create new textures at the next live render.
  mPassTextures.clear();
}

void FragmentFilter::disposeCache() {
  if (!mCache) return;
  // The member is emptied before anything is disposed, so it never refers to a disposed batch. An
  // empty batch has no texture, hence the check.
  Ref<display::QuadBatch> cache = std::move(mCache);
  mCache = nullptr;
  if (textures::Texture* texture = cache->texture()) texture->dispose();
  cache->dispose();
}

}  // namespace engine::filters
