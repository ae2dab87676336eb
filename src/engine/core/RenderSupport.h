// The render state passed down the display tree while it is drawn (every render(support,
// parentAlpha) receives it). It keeps the current 2D model-view matrix with its stack, the 3D
// model-view matrix of 3D sprites with its own stack, the projections, the blend mode in
// force, the render target (the back buffer or a texture), a stack of clip rectangles applied
// as the GPU scissor, and the list of quad batches that quads and images are collected into: a
// batch is finished (drawn) whenever the next object needs another state. Its static helpers
// are the engine's single points for clearing the target, setting blend factors, assembling
// shader programs and building sampler flags.
//
// The engine root owns one instance and starts every frame with nextFrame(); render textures
// and filters make their own. The batch list, the matrix stacks and the clip stack are reused
// from frame to frame, so a steady frame allocates nothing here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Object.h"
#include "host/geom/Matrix.h"
#include "host/geom/Matrix3D.h"
#include "host/geom/Rectangle.h"
#include "host/geom/Vector3D.h"

namespace host::gpu {
class GpuProgram;
}
namespace engine::display {
class DisplayObject;
class Quad;
class QuadBatch;
}  // namespace engine::display
namespace engine::textures {
class Texture;
}

namespace engine::core {

class RenderSupport : public host::Object {
 public:
  // Projection for a 400 × 300 area at the origin, until the owner sets its own.
  RenderSupport();
  ~RenderSupport() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Releases the batches' GPU buffers.
  void dispose();

  // Shows the area (x, y, width, height) of the stage on the target. stageWidth and
  // stageHeight (0: width and height) and the camera position (null: centred on the stage at a
  // field of view of one radian) set up the 3D projection, which for z = 0 matches the 2D one.
  void setProjectionMatrix(double x, double y, double width, double height, double stageWidth = 0.0,
                           double stageHeight = 0.0,
                           const host::geom::Vector3D* cameraPos = nullptr);
  // The same with the current engine's stage size and camera.
  void setOrthographicProjection(double x, double y, double width, double height);

  // All 2D operations prepend: the last one given is applied to vertices first.
  void loadIdentity();
  void translateMatrix(double dx, double dy);
  void rotateMatrix(double angle);
  void scaleMatrix(double sx, double sy);
  void prependMatrix(const host::geom::Matrix& matrix);
  // Prepends the object's transformation matrix.
  void transformMatrix(const display::DisplayObject& object);
  void pushMatrix();
  // Popping an empty stack throws RangeError and changes nothing.
  void popMatrix();
  // Empties both matrix stacks and loads the identity.
  void resetMatrix();
  // Model-view then projection; the same object every time.
  const host::geom::Matrix& mvpMatrix();
  const host::geom::Matrix& modelViewMatrix() const { return mModelViewMatrix; }
  const host::geom::Matrix& projectionMatrix() const { return mProjectionMatrix; }
  // internal:
  // Replaces the model-view matrix: containers set each child's directly (see
  // DisplayObjectContainer::render) instead of pushing, prepending and popping.
  void setModelViewMatrix(const host::geom::Matrix& value) { mModelViewMatrix = value; }
  // The `projectionMatrix` setter: copies the values in, then re-applies the clip rectangle.
  void setProjectionMatrix(const host::geom::Matrix& value);

  // Enters a 3D sprite: folds the 2D model-view matrix and the object's 3D transformation into
  // the 3D model-view matrix and starts the 2D one afresh.
  void transformMatrix3D(const display::DisplayObject& object);
  void pushMatrix3D();
  // Popping an empty stack throws RangeError and changes nothing.
  void popMatrix3D();
  const host::geom::Matrix3D& mvpMatrix3D();
  const host::geom::Matrix3D& projectionMatrix3D() const { return mProjectionMatrix3D; }
  void setProjectionMatrix3D(const host::geom::Matrix3D& value);

  void applyBlendMode(bool premultipliedAlpha);
  const std::string& blendMode() const { return mBlendMode; }
  // "auto" keeps the mode in force, so children with "auto" inherit it.
  void setBlendMode(std::string_view value);
  // internal:
  // Counts the changes of the blend mode, so a container can tell whether a child changed it.
  uint64_t blendModeChanges() const { return mBlendModeChanges; }

  textures::Texture* renderTarget() const { return mRenderTarget.get(); }
  // Draws what is pending into the previous target, then renders into the texture's GPU
  // texture (null: the back buffer). Also the `renderTarget` setter (anti-aliasing 0).
  void setRenderTarget(textures::Texture* target, int antiAliasing = 0);

  // Pushes a clip rectangle in stage coordinates, intersected with the one below, and applies
  // it. The returned entry is reused by later pushes.
  host::geom::Rectangle& pushClipRect(const host::geom::Rectangle& rectangle);
  // Nothing on an empty stack.
  void popClipRect();
  // Finishes the pending batch, then sets the GPU scissor to the top clip rectangle (at least
  // one pixel) or turns clipping off.
  void applyClipRect();

  // Adds the quad to the current batch, finishing that batch first when the quad's state
  // differs. The quad's vertices are stored already transformed to stage coordinates.
  void batchQuad(display::Quad& quad, double parentAlpha, textures::Texture* texture = nullptr,
                 std::string_view smoothing = {});
  void batchQuadBatch(display::QuadBatch& quadBatch, double parentAlpha);
  // Draws the current batch when it holds quads, counts the draw call and moves on to the next.
  void finishQuadBatch();
  // Starts a frame: matrices, batch list, blend mode and draw count back to the start.
  void nextFrame();
  // Takes batches off the list when fewer than half of a list of 16 or more were needed. They
  // are kept aside, emptied but with their capacity and GPU buffers, and come back before any
  // new batch is made, so a busy frame after a quiet one allocates nothing; dispose() lets them
  // go.
  void trimQuadBatches();

  void raiseDrawCount(uint32_t value = 1) { mDrawCount += int(value); }
  int drawCount() const { return mDrawCount; }

  // Prepends the object's transformation matrix to `matrix`.
  static void transformMatrixForObject(host::geom::Matrix& matrix,
                                       const display::DisplayObject& object);
  static void setDefaultBlendFactors(bool premultipliedAlpha);
  // ArgumentError "Invalid blend mode" for a mode without factors.
  static void setBlendFactors(bool premultipliedAlpha, std::string_view blendMode = "normal");
  // Fills the current target of the engine's context (all buffers).
  static void clear(uint32_t rgb = 0, double alpha = 0.0);
  // Assembles both sources (GASM version 1) into resultProgram or a new program of the
  // engine's context; MissingContextError without one.
  static host::Ref<host::gpu::GpuProgram> assembleGasm(
      std::string_view vertexShader, std::string_view fragmentShader,
      const host::Ref<host::gpu::GpuProgram>& resultProgram = nullptr);
  // The sampler flags of the GASM "tex" instruction, e.g. "<2d,clamp,linear,mipnone>".
  static std::string getTextureLookupFlags(std::string_view format, bool mipMapping,
                                           bool repeat = false,
                                           std::string_view smoothing = "bilinear");

  // internal:
  // The texture the GPU draws into through the last setRenderTarget of any render state (null:
  // the back buffer), so that drawing into a texture in the middle of another render state's
  // drawing can hand the target back.
  static textures::Texture* currentGpuTarget();
  int numQuadBatches() const { return int(mQuadBatches.size()); }
  int currentQuadBatchID() const { return mCurrentQuadBatchID; }
  int clipRectStackSize() const { return mClipRectStackSize; }

 private:
  host::geom::Matrix mProjectionMatrix;
  host::geom::Matrix mModelViewMatrix;
  host::geom::Matrix mMvpMatrix;
  std::vector<host::geom::Matrix> mMatrixStack;
  int mMatrixStackSize = 0;

  host::geom::Matrix3D mProjectionMatrix3D;
  host::geom::Matrix3D mModelViewMatrix3D;
  host::geom::Matrix3D mMvpMatrix3D;
  std::vector<host::geom::Matrix3D> mMatrixStack3D;
  int mMatrixStack3DSize = 0;

  int mDrawCount = 0;
  std::string mBlendMode = "normal";
  uint64_t mBlendModeChanges = 0;
  host::Ref<textures::Texture> mRenderTarget;

  std::vector<host::geom::Rectangle> mClipRectStack;
  int mClipRectStackSize = 0;

  std::vector<host::Ref<display::QuadBatch>> mQuadBatches;
  std::vector<host::Ref<display::QuadBatch>> mSpareQuadBatches;  // trimmed off the list
  int mCurrentQuadBatchID = 0;
};

}  // namespace engine::core
