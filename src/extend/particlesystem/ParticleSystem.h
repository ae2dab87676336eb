// A display object that owns a pool of particles, emits new ones at a fixed rate while emission
// time remains, ages and moves them on every step and draws all live ones in one draw call of
// textured, coloured quads, with a program and blend factors of its own. The base behaviour is
// a simple falling, fading particle; subclasses override createParticle, initParticle and
// advanceParticle. Whoever owns a system advances it (a juggler or advanceTime directly). It
// dispatches "complete" when the last live particle dies after emission has ended.
//
// Ownership: the system owns its pool, its buffers and its program; the texture is only
// referenced. The pool only grows (doubling, up to the maximum capacity of at most 8192).
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/animation/IAnimatable.h"
#include "engine/display/DisplayObject.h"
#include "engine/utils/VertexData.h"

namespace host::events {
class EventDispatcher;
}
namespace host::gpu {
class GpuIndexBuffer;
class GpuProgram;
class GpuVertexBuffer;
}  // namespace host::gpu
namespace engine::textures {
class Texture;
}

namespace extend::particlesystem {

class Particle;

class ParticleSystem : public engine::display::DisplayObject,
                       public engine::animation::IAnimatable {
 public:
  // The largest pool any system may have.
  static constexpr int MAX_CAPACITY = 8192;

  // ArgumentError "texture must not be null" without a texture; MissingContextError without a
  // GPU context. Empty blend factors: "oneMinusSourceAlpha" as destination, and "one" (a
  // premultiplied texture) or "sourceAlpha" as source.
  ParticleSystem(const host::Ref<engine::textures::Texture>& texture, double emissionRate,
                 int initialCapacity = 128, int maxCapacity = MAX_CAPACITY,
                 std::string blendFactorSource = {}, std::string blendFactorDest = {});
  ~ParticleSystem() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Releases the buffers and the program; not the texture.
  void dispose() override;
  // An empty rectangle at the system's origin: particles never widen the bounds.
  host::geom::Rectangle getBounds(const DisplayObject* targetSpace,
                                  host::geom::Rectangle* resultRect = nullptr) const override;
  void render(engine::core::RenderSupport& support, double parentAlpha) override;

  // Emits for `duration` seconds (endless by default); nothing with an emission rate of 0.
  virtual void start(double duration = std::numeric_limits<double>::max());
  // Ends emission; the live particles play out unless clearParticles removes them at once.
  virtual void stop(bool clearParticles = false);
  void advanceTime(double passedTime) override;

  bool isEmitting() const { return mEmissionTime > 0 && mEmissionRate > 0; }
  int capacity() const { return int(mParticles.size()); }
  int numParticles() const { return mNumParticles; }
  int maxCapacity() const { return mMaxCapacity; }
  // At most 8192; the pool is never shrunk.
  void setMaxCapacity(int value);
  double emissionRate() const { return mEmissionRate; }
  void setEmissionRate(double value) { mEmissionRate = value; }
  double emitterX() const { return mEmitterX; }
  void setEmitterX(double value) { mEmitterX = value; }
  double emitterY() const { return mEmitterY; }
  void setEmitterY(double value) { mEmitterY = value; }
  const std::string& blendFactorSource() const { return mBlendFactorSource; }
  void setBlendFactorSource(std::string value) { mBlendFactorSource = std::move(value); }
  const std::string& blendFactorDestination() const { return mBlendFactorDestination; }
  void setBlendFactorDestination(std::string value) { mBlendFactorDestination = std::move(value); }
  engine::textures::Texture* texture() const { return mTexture.get(); }
  // Rebuilds the program; quads already in the pool keep their texture coordinates.
  void setTexture(const host::Ref<engine::textures::Texture>& value);

  // internal:
  // The pool entry (live ones first); created on first use.
  Particle& particleAt(int index);

 protected:
  virtual host::Ref<Particle> createParticle();
  virtual void initParticle(Particle& particle);
  virtual void advanceParticle(Particle& particle, double passedTime);

  // The frame step with the hooks of `System`. When `System` is final its hooks are called
  // directly, and each particle's vertices are written as soon as it has moved, since its hooks
  // are known to touch no other particle and not the texture. Otherwise the vertices are written
  // in a pass of their own after ageing and emission. Defined in ParticleSystemStep.h.
  template <class System>
  void step(double passedTime);

 private:
  void onContextCreated();
  void raiseCapacity(int byAmount);
  void createProgram();
  void createBuffers();
  void updateVertices();

  host::Ref<engine::textures::Texture> mTexture;
  // Entries are created on first use: a base constructor cannot reach a subclass's
  // createParticle.
  std::vector<host::Ref<Particle>> mParticles;
  double mFrameTime = 0;
  host::Ref<host::gpu::GpuProgram> mProgram;
  // Four template vertices per pool entry, mapped onto the texture's region.
  host::Ref<engine::utils::VertexData> mVertexData;
  // The vertices as uploaded: positions and colours rewritten for the live particles each step.
  std::vector<float> mUploadBuffer;
  host::Ref<host::gpu::GpuVertexBuffer> mVertexBuffer;
  std::vector<uint16_t> mIndices;
  host::Ref<host::gpu::GpuIndexBuffer> mIndexBuffer;
  int mNumParticles = 0;
  int mMaxCapacity;
  double mEmissionRate;
  double mEmissionTime = 0;
  double mEmitterX = 0;
  double mEmitterY = 0;
  bool mPremultipliedAlpha;
  std::string mBlendFactorSource;
  std::string mBlendFactorDestination;
  host::Weak<host::events::EventDispatcher> mSurface;
};

}  // namespace extend::particlesystem
