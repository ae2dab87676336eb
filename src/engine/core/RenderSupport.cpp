/*
 * Collects the quads of display objects into batches and turns each batch into one draw call on
 * the current instance's GPU context. Quads enter the open batch with their 2D transformation
 * applied; a change of drawing state, clipping, projection or render target draws that batch and
 * opens the next. The matrix and clip stacks keep their entries for reuse and track their depth in
 * separate counters. nextFrame has to run before a frame is drawn, since it drops leftover quads
 * and resets the matrices, batch index, blend mode and draw count.
 */
#include "engine/core/RenderSupport.h"

#include <cstring>

#include <array>
#include <cmath>

#include "com/hostkit/utils/GASMMiniAssembler.h"
#include "engine/core/Engine.h"
#include "engine/display/BlendMode.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Quad.h"
#include "engine/display/QuadBatch.h"
#include "engine/display/Stage.h"
#include "engine/errors/MissingContextError.h"
#include "engine/textures/Texture.h"
#include "engine/utils/Color.h"
#include "engine/utils/MatrixUtil.h"
#include "engine/utils/RectangleUtil.h"
#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "host/gpu/GpuContext.h"
#include "host/gpu/GpuProgram.h"
#include "host/gpu/textures/TextureBase.h"
#include "host/utils/ByteArray.h"

namespace engine::core {

using host::Ref;
using host::geom::Matrix;
using host::geom::Matrix3D;
using host::geom::Point;
using host::geom::Rectangle;
using host::geom::Vector3D;
using utils::MatrixUtil;

namespace {

// Blend-mode and smoothing names are compared for every quad; most comparisons are settled by
// the length or the first character.
inline bool sameName(std::string_view a, std::string_view b) {
  // The size is tested before a[0] is read, so two empty names are equal without touching their
  // data.
  return a.size() == b.size() &&
         (a.size() == 0 || (a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0));
}

// Scratch values shared by every instance to avoid allocations; a value here holds only until the
// next method that writes it. sGpuTarget is different: it remembers the last render target set,
// weakly, so it never keeps a texture alive.
Point sPoint;
Vector3D sPoint3D;
Rectangle sClipRect;
Rectangle sBufferRect;
Rectangle sScissorRect;
Matrix3D sMatrix3D;
host::Weak<textures::Texture> sGpuTarget;
std::array<double, 16> sMatrixData = {};

com::hostkit::utils::GASMMiniAssembler& assembler() {
  // Made on the first call and then shared by all later ones.
  static Ref<com::hostkit::utils::GASMMiniAssembler> shared =
      host::make<com::hostkit::utils::GASMMiniAssembler>(false);
  return *shared;
}

// The render state's batches only collect quads for drawing.
Ref<display::QuadBatch> newQuadBatch() {
  Ref<display::QuadBatch> batch = host::make<display::QuadBatch>();
  batch->setUploadOnly();
  return batch;
}

}  // namespace

RenderSupport::RenderSupport() {
  // The first batch must exist before the projection is set: setProjectionMatrix ends in
  // applyClipRect, whose finishQuadBatch reads the current batch.
  mQuadBatches.push_back(newQuadBatch());
  setProjectionMatrix(0, 0, 400, 300);
}

RenderSupport::~RenderSupport() = default;

const host::ClassInfo& RenderSupport::staticClassInfo() {
  static const host::ClassInfo info("engine.core::RenderSupport", &host::Object::staticClassInfo());
  return info;
}

const host::ClassInfo& RenderSupport::classInfo() const { return staticClassInfo(); }

void RenderSupport::dispose() {
  for (const Ref<display::QuadBatch>& batch : mQuadBatches) batch->dispose();
  for (const Ref<display::QuadBatch>& batch : mSpareQuadBatches) batch->dispose();
  // Only the spare list is emptied; mQuadBatches keeps its disposed entries, so the current index
  // still refers to an element.
  mSpareQuadBatches.clear();
}

// --- Projection ---

void RenderSupport::setProjectionMatrix(double x, double y, double width, double height,
                                        double stageWidth, double stageHeight,
                                        const Vector3D* cameraPos) {
  // A stage size of zero or less means that the visible area is the whole stage, which makes both
  // scales below 1.
  if (stageWidth <= 0) stageWidth = width;
  if (stageHeight <= 0) stageHeight = height;
  if (cameraPos == nullptr) {
    // The default camera faces the stage's centre from a distance that gives a horizontal field of
    // view of 1 radian. For a stage width of 400 the distance is 200 / tan(0.5), about 366.
    sPoint3D.setTo(stageWidth / 2, stageHeight / 2, stageWidth / std::tan(0.5) * 0.5);
    cameraPos = &sPoint3D;
  }

  // 2D: (x, y) goes to (-1, 1) and (x + width, y + height) to (1, -1).
  mProjectionMatrix.setTo(2.0 / width, 0, 0, -2.0 / height, -(2 * x + width) / width,
                          (2 * y + height) / height);

  // 3D: a perspective from the camera that agrees with the 2D projection on the plane z = 0.
  const double focalLength = std::abs(cameraPos->z);
  // How far the camera is from the stage's centre; both offsets are 0 for the default camera.
  const double offsetX = cameraPos->x - stageWidth / 2;
  const double offsetY = cameraPos->y - stageHeight / 2;
  const double far = focalLength * 20;
  const double near = 1;
  // Greater than 1 when only part of the stage is visible: a stage width of 400 and a width of 200
  // give 2, a twofold zoom.
  const double scaleX = stageWidth / width;
  const double scaleY = stageHeight / height;

  sMatrixData.fill(0.0);
  sMatrixData[0] = 2 * focalLength / stageWidth * scaleX;
  sMatrixData[5] = -2 * focalLength / stageHeight * scaleY;
  // These two entries are multiplied by the depth, and the later division by w, which equals the
  // depth, turns them into a constant shift. With stage width 400, width 200, x 100 and a centred
  // camera the result is 2 - 1 - 2 * 2 * 100 / 400 = 0: the area is already centred.
  sMatrixData[8] = scaleX - 1 - 2 * scaleX * (x - offsetX) / stageWidth;
  sMatrixData[9] = 1 - scaleY + 2 * scaleY * (y - offsetY) / stageHeight;
  // Together with entry 14 this maps depth near to 0 and depth far to 1 after the division by w.
  sMatrixData[10] = far / (far - near);
  sMatrixData[11] = 1;
  sMatrixData[14] = -far * near / (far - near);

  mProjectionMatrix3D.copyRawDataFrom(sMatrixData, 0, false);
  // Prepended, so it acts on a vertex before the projection: it moves the camera to the origin and
  // the plane z = 0 to depth focalLength.
  mProjectionMatrix3D.prependTranslation(-stageWidth / 2 - offsetX, -stageHeight / 2 - offsetY,
                                         focalLength);
  // The scissor is computed from the 2D projection, so it has to be set again.
  applyClipRect();
}

void RenderSupport::setOrthographicProjection(double x, double y, double width, double height) {
  // Needs a current instance with a stage, whose size and camera position keep the 3D projection
  // in step with the visible area.
  display::Stage* stage = host::notNull(host::notNull(Engine::current())->stage());
  setProjectionMatrix(x, y, width, height, stage->stageWidth(), stage->stageHeight(),
                      &stage->cameraPosition());
}

void RenderSupport::setProjectionMatrix(const Matrix& value) {
  // Sets the 2D projection alone. Batches are drawn with mProjectionMatrix3D, so this affects the
  // scissor and mvpMatrix but not where batched quads land.
  mProjectionMatrix.copyFrom(value);
  applyClipRect();
}

void RenderSupport::setProjectionMatrix3D(const Matrix3D& value) {
  mProjectionMatrix3D.copyFrom(value);
}

// --- 2D matrices ---

void RenderSupport::loadIdentity() {
  mModelViewMatrix.identity();
  mModelViewMatrix3D.identity();
}

void RenderSupport::translateMatrix(double dx, double dy) {
  // Prepending makes the new step act in the object's own coordinates, before the transformations
  // already in force; the order of calls therefore matters.
  MatrixUtil::prependTranslation(mModelViewMatrix, dx, dy);
}

void RenderSupport::rotateMatrix(double angle) {
  MatrixUtil::prependRotation(mModelViewMatrix, angle);
}

void RenderSupport::scaleMatrix(double sx, double sy) {
  MatrixUtil::prependScale(mModelViewMatrix, sx, sy);
}

void RenderSupport::prependMatrix(const Matrix& matrix) {
  MatrixUtil::prependMatrix(mModelViewMatrix, matrix);
}

void RenderSupport::transformMatrix(const display::DisplayObject& object) {
  MatrixUtil::prependMatrix(mModelViewMatrix, object.transformationMatrix());
}

void RenderSupport::pushMatrix() {
  // The list grows only when the depth reaches a new maximum; popped entries stay for the next
  // push.
  if (int(mMatrixStack.size()) < mMatrixStackSize + 1) mMatrixStack.emplace_back();
  mMatrixStack[size_t(mMatrixStackSize++)] = mModelViewMatrix;
}

void RenderSupport::popMatrix() {
  // An unmatched pop throws before the counter can go below zero; popClipRect, by contrast,
  // ignores one.
  if (mMatrixStackSize == 0) throw host::runtime_errors::indexOutOfRange(-1, 0);
  mModelViewMatrix = mMatrixStack[size_t(--mMatrixStackSize)];
}

void RenderSupport::resetMatrix() {
  mMatrixStackSize = 0;
  // A depth of 0 also ends 3D mode, as mvpMatrix3D and finishQuadBatch test it. The clip stack is
  // not touched here.
  mMatrixStack3DSize = 0;
  loadIdentity();
}

const Matrix& RenderSupport::mvpMatrix() {
  // A point goes through the model-view matrix first, then the projection. The returned reference
  // is to a member that the next call overwrites.
  mMvpMatrix = mModelViewMatrix;
  mMvpMatrix.concat(mProjectionMatrix);
  return mMvpMatrix;
}

// --- 3D matrices ---

void RenderSupport::transformMatrix3D(const display::DisplayObject& object) {
  // Folds the 2D steps gathered so far into the 3D matrix, then adds the object's own. The 2D
  // matrix must restart at identity, or mvpMatrix3D would apply those steps twice.
  mModelViewMatrix3D.prepend(MatrixUtil::convertTo3D(mModelViewMatrix, &sMatrix3D));
  mModelViewMatrix3D.prepend(object.transformationMatrix3D());
  mModelViewMatrix.identity();
}

void RenderSupport::pushMatrix3D() {
  // The stack's depth doubles as the switch for 3D mode: while it is 0, mModelViewMatrix3D is
  // ignored when drawing. A push therefore has to come before transformMatrix3D.
  if (int(mMatrixStack3D.size()) < mMatrixStack3DSize + 1) mMatrixStack3D.emplace_back();
  mMatrixStack3D[size_t(mMatrixStack3DSize++)] = mModelViewMatrix3D;
}

void RenderSupport::popMatrix3D() {
  if (mMatrixStack3DSize == 0) throw host::runtime_errors::indexOutOfRange(-1, 0);
  mModelViewMatrix3D = mMatrixStack3D[size_t(--mMatrixStack3DSize)];
}

const Matrix3D& RenderSupport::mvpMatrix3D() {
  if (mMatrixStack3DSize == 0) {
    MatrixUtil::convertTo3D(mvpMatrix(), &mMvpMatrix3D);
  } else {
    // Read from the last line up: a point passes through the 2D steps, then the 3D model-view
    // matrix, then the projection.
    mMvpMatrix3D.copyFrom(mProjectionMatrix3D);
    mMvpMatrix3D.prepend(mModelViewMatrix3D);
    mMvpMatrix3D.prepend(MatrixUtil::convertTo3D(mModelViewMatrix, &sMatrix3D));
  }
  return mMvpMatrix3D;
}

// --- Blend mode and render target ---

void RenderSupport::applyBlendMode(bool premultipliedAlpha) {
  setBlendFactors(premultipliedAlpha, mBlendMode);
}

// "auto" leaves the mode in force, and the change counter moves only when the name really differs.
void RenderSupport::setBlendMode(std::string_view value) {
  // Compared first: most children keep the mode in force, and assigning costs more.
  if (!sameName(value, display::BlendMode::AUTO) && !sameName(value, mBlendMode)) {
    mBlendMode.assign(value);
    ++mBlendModeChanges;
  }
}

void RenderSupport::setRenderTarget(textures::Texture* target, int antiAliasing) {
  mRenderTarget = target;
  sGpuTarget = target;
  // Draws the pending quads while the GPU still has the old target, so this must precede the
  // switch below. mRenderTarget is already the new one, because the scissor depends on its size.
  applyClipRect();
  host::gpu::GpuContext* context = host::notNull(Engine::currentContext());
  if (target != nullptr)
    context->setRenderToTexture(target->base(), false, antiAliasing, 0, 0);
  else
    context->setRenderToBackBuffer();
}

// Null for the back buffer, and also once the texture has been destroyed.
textures::Texture* RenderSupport::currentGpuTarget() { return sGpuTarget.get(); }

// --- Clipping ---

Rectangle& RenderSupport::pushClipRect(const Rectangle& rectangle) {
  if (int(mClipRectStack.size()) < mClipRectStackSize + 1) mClipRectStack.emplace_back();
  Rectangle& entry = mClipRectStack[size_t(mClipRectStackSize)];
  // The entry is cut to the one below it, so a nested clip can never reach outside its parent:
  // (50, 50, 100, 100) pushed on (0, 0, 100, 100) becomes (50, 50, 50, 50). The caller gets the
  // stack's own entry, which a later push at this depth overwrites.
  entry.copyFrom(rectangle);
  if (mClipRectStackSize > 0)
    utils::RectangleUtil::intersect(entry, mClipRectStack[size_t(mClipRectStackSize - 1)], &entry);
  ++mClipRectStackSize;
  applyClipRect();
  return entry;
}

void RenderSupport::popClipRect() {
  if (mClipRectStackSize > 0) {
    --mClipRectStackSize;
    applyClipRect();
  }
}

void RenderSupport::applyClipRect() {
  // Quads collected so far belong to the old clipping and must be drawn before the scissor
  // changes. An empty batch returns at once, which lets this run without a context.
  finishQuadBatch();
  host::gpu::GpuContext* context = Engine::currentContext();
  if (context == nullptr) return;

  if (mClipRectStackSize == 0) {
    context->setScissorRectangle(nullptr);
    return;
  }

  const Rectangle& rect = mClipRectStack[size_t(mClipRectStackSize - 1)];
  int width = 0, height = 0;
  if (mRenderTarget) {
    // The root texture's pixel size is the size of its GPU texture.
    const host::gpu::textures::TextureBase* base = host::notNull(mRenderTarget->base());
    width = base->width();
    height = base->height();
  } else {
    Engine* engine = host::notNull(Engine::current());
    width = engine->backBufferWidth();
    height = engine->backBufferHeight();
  }

  // Stage coordinates to clip space to pixels of the target.
  MatrixUtil::transformCoords(mProjectionMatrix, rect.x, rect.y, &sPoint);
  // Clip space runs from -1 to 1 with y upwards, pixels run from 0 with y downwards. An x of -0.5
  // on a width of 800 gives 200; a y of 0.5 on a height of 600 gives 150.
  sClipRect.x = (sPoint.x * 0.5 + 0.5) * width;
  sClipRect.y = (0.5 - sPoint.y * 0.5) * height;
  MatrixUtil::transformCoords(mProjectionMatrix, rect.right(), rect.bottom(), &sPoint);
  sClipRect.setRight((sPoint.x * 0.5 + 0.5) * width);
  sClipRect.setBottom((0.5 - sPoint.y * 0.5) * height);

  sBufferRect.setTo(0, 0, width, height);
  utils::RectangleUtil::intersect(sClipRect, sBufferRect, &sScissorRect);

  // A scissor of no area would switch clipping off on some devices: clip to one pixel instead.
  if (sScissorRect.width < 1 || sScissorRect.height < 1) sScissorRect.setTo(0, 0, 1, 1);
  context->setScissorRectangle(&sScissorRect);
}

// --- Batching ---

void RenderSupport::batchQuad(display::Quad& quad, double parentAlpha, textures::Texture* texture,
                              std::string_view smoothing) {
  display::QuadBatch* batch = mQuadBatches[size_t(mCurrentQuadBatchID)].get();
  if (batch->isStateChange(quad.tinted(), parentAlpha, texture, smoothing, mBlendMode, 1)) {
    finishQuadBatch();
    // finishQuadBatch has moved on to another batch, so the pointer must be fetched again; the old
    // one refers to the batch just drawn.
    batch = mQuadBatches[size_t(mCurrentQuadBatchID)].get();
  }
  batch->addQuadForDrawing(quad, parentAlpha, texture, smoothing, mModelViewMatrix, mBlendMode);
}

void RenderSupport::batchQuadBatch(display::QuadBatch& quadBatch, double parentAlpha) {
  display::QuadBatch* batch = mQuadBatches[size_t(mCurrentQuadBatchID)].get();
  // The test gets the number of quads to be added, since all of them go into one batch together.
  if (batch->isStateChange(quadBatch.tinted(), parentAlpha, quadBatch.texture(),
                           quadBatch.smoothing(), mBlendMode, quadBatch.numQuads())) {
    finishQuadBatch();
    batch = mQuadBatches[size_t(mCurrentQuadBatchID)].get();
  }
  batch->addQuadBatch(quadBatch, parentAlpha, &mModelViewMatrix, mBlendMode);
}

void RenderSupport::finishQuadBatch() {
  display::QuadBatch& batch = *mQuadBatches[size_t(mCurrentQuadBatchID)];
  // An empty batch costs no draw call and keeps its index, so calling this repeatedly is harmless.
  if (batch.numQuads() == 0) return;

  // The 2D transformations are already in the vertices.
  const Matrix3D* matrix = &mProjectionMatrix3D;
  // The 3D matrix is read at drawing time, not when a quad was added, so pending quads must be
  // drawn before that matrix changes. mModelViewMatrix is left out, unlike in mvpMatrix3D.
  if (mMatrixStack3DSize != 0) {
    mMvpMatrix3D.copyFrom(mProjectionMatrix3D);
    mMvpMatrix3D.prepend(mModelViewMatrix3D);
    matrix = &mMvpMatrix3D;
  }
  // The parent alpha was passed in when the quads were added, hence 1.0 here.
  batch.renderCustom(*matrix, 1.0, {});
  batch.reset();

  // Each draw call of a frame uses its own batch. The code below ensures that the new index has an
  // element, which batchQuad and batchQuadBatch rely on without checking.
  ++mCurrentQuadBatchID;
  ++mDrawCount;
  if (int(mQuadBatches.size()) <= mCurrentQuadBatchID) {
    if (mSpareQuadBatches.empty()) {
      mQuadBatches.push_back(newQuadBatch());
      // Room to keep every batch aside, so a trim takes nothing new.
      mSpareQuadBatches.reserve(mQuadBatches.capacity());
    } else {
      mQuadBatches.push_back(std::move(mSpareQuadBatches.back()));
      mSpareQuadBatches.pop_back();
    }
  }
}

void RenderSupport::nextFrame() {
  // Quads left behind by a frame that ended early (an exception while drawing) are dropped, so
  // they never show up in a later frame.
  mQuadBatches[size_t(mCurrentQuadBatchID)]->reset();
  resetMatrix();
  // Must run before the index returns to 0, because the index tells how many batches the last
  // frame used.
  trimQuadBatches();
  mCurrentQuadBatchID = 0;
  mBlendMode = display::BlendMode::NORMAL;
  // The mode was assigned directly, not through setBlendMode, so the counter is advanced by hand.
  ++mBlendModeChanges;
  mDrawCount = 0;
}

void RenderSupport::trimQuadBatches() {
  // Counts the open batch too. With 20 batches and index 4, 5 are in use and 15 are set aside;
  // with 15 batches in total nothing happens, so small lists are left alone.
  const size_t used = size_t(mCurrentQuadBatchID) + 1;
  const size_t total = mQuadBatches.size();
  if (total >= 16 && total > 2 * used) {
    while (mQuadBatches.size() > used) {
      mQuadBatches.back()->reset();
      mSpareQuadBatches.push_back(std::move(mQuadBatches.back()));
      mQuadBatches.pop_back();
    }
  }
}

// --- Static helpers ---

void RenderSupport::transformMatrixForObject(Matrix& matrix, const display::DisplayObject& object) {
  MatrixUtil::prependMatrix(matrix, object.transformationMatrix());
}

void RenderSupport::setDefaultBlendFactors(bool premultipliedAlpha) {
  setBlendFactors(premultipliedAlpha, display::BlendMode::NORMAL);
}

void RenderSupport::setBlendFactors(bool premultipliedAlpha, std::string_view blendMode) {
  const display::BlendMode::Factors& factors =
      display::BlendMode::getBlendFactors(blendMode, premultipliedAlpha);
  host::notNull(Engine::currentContext())->setBlendFactors(factors[0], factors[1]);
}

void RenderSupport::clear(uint32_t rgb, double alpha) {
  // Channels from 0 to 255 are scaled to the 0 to 1 range the context takes, so 128 becomes about
  // 0.502; alpha is passed on as it is.
  host::notNull(Engine::currentContext())
      ->clear(utils::Color::getRed(rgb) / 255.0, utils::Color::getGreen(rgb) / 255.0,
              utils::Color::getBlue(rgb) / 255.0, alpha, 1.0, 0, 0xFFFFFFFF);
}

Ref<host::gpu::GpuProgram> RenderSupport::assembleGasm(std::string_view vertexShader,
                                                       std::string_view fragmentShader,
                                                       const Ref<host::gpu::GpuProgram>& result) {
  // A given program is uploaded to again and needs no current context here; without one, a new
  // program is created and a missing context throws.
  Ref<host::gpu::GpuProgram> program = result;
  if (!program) {
    host::gpu::GpuContext* context = Engine::currentContext();
    if (context == nullptr) throw errors::MissingContextError();
    program = context->createProgram();
  }
  com::hostkit::utils::GASMMiniAssembler& gasm = assembler();
  Ref<host::utils::ByteArray> vertexCode = gasm.assemble("vertex", std::string(vertexShader), 1);
  Ref<host::utils::ByteArray> fragmentCode =
      gasm.assemble("fragment", std::string(fragmentShader), 1);
  program->upload(*vertexCode, *fragmentCode);
  return program;
}

std::string RenderSupport::getTextureLookupFlags(std::string_view format, bool mipMapping,
                                                 bool repeat, std::string_view smoothing) {
  // Builds the options of a texture sampling instruction: no repeat, mipmaps and "bilinear" give
  // "<2d,clamp,linear,mipnearest>". A format other than the two compressed ones adds nothing, and
  // an unknown smoothing name is treated as trilinear.
  std::string flags = "<2d,";
  flags += repeat ? "repeat" : "clamp";
  if (format == "compressed")
    flags += ",dxt1";
  else if (format == "compressedAlpha")
    flags += ",dxt5";
  if (smoothing == "none")
    flags += mipMapping ? ",nearest,mipnearest" : ",nearest,mipnone";
  else if (smoothing == "bilinear")
    flags += mipMapping ? ",linear,mipnearest" : ",linear,mipnone";
  else
    flags += mipMapping ? ",linear,miplinear" : ",linear,mipnone";
  flags += '>';
  return flags;
}

}  // namespace engine::core
