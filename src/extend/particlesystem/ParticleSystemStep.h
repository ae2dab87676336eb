// The particle system's frame step, a template over the class whose hooks it calls, so that a
// final subclass gets its hooks called directly and its vertices written in the same pass.
// Included by the sources that instantiate it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "engine/events/Event.h"
#include "engine/textures/Texture.h"
#include "extend/particlesystem/Particle.h"
#include "extend/particlesystem/ParticleSystem.h"
#include "host/core/Value.h"

namespace extend::particlesystem {

namespace step_detail {

// The integer part of a size, as host::toInt32 gives it, without the call where it fits.
inline int32_t truncatedSize(double value) {
  return value > -2147483649.0 && value < 2147483648.0 ? int32_t(value) : host::toInt32(value);
}

// The four vertices of one particle (position and colour; the texture coordinates stay): the
// corners around its position, rotated when it turns, the half sizes being the texture size
// times the scale truncated to an integer and halved.
inline void writeQuad(const Particle& particle, float* vertex, double textureWidth,
                      double textureHeight) {
  constexpr int stride = engine::utils::VertexData::ELEMENTS_PER_VERTEX;
  const float red = float((particle.color >> 16 & 0xFF) / 255.0);
  const float green = float((particle.color >> 8 & 0xFF) / 255.0);
  const float blue = float((particle.color & 0xFF) / 255.0);
  const float alpha = float(particle.alpha);
  const double xOffset = truncatedSize(textureWidth * particle.scale) >> 1;
  const double yOffset = truncatedSize(textureHeight * particle.scale) >> 1;
  const double x = particle.x, y = particle.y;
  double corners[8];
  const double rotation = particle.rotation;
  if (rotation != 0 && !std::isnan(rotation)) {
    const double cs = std::cos(rotation), sn = std::sin(rotation);
    const double cx = cs * xOffset, cy = cs * yOffset, sx = sn * xOffset, sy = sn * yOffset;
    corners[0] = x - cx + sy;
    corners[1] = y - sx - cy;
    corners[2] = x + cx + sy;
    corners[3] = y + sx - cy;
    corners[4] = x - cx - sy;
    corners[5] = y - sx + cy;
    corners[6] = x + cx - sy;
    corners[7] = y + sx + cy;
  } else {
    corners[0] = x - xOffset;
    corners[1] = y - yOffset;
    corners[2] = x + xOffset;
    corners[3] = y - yOffset;
    corners[4] = x - xOffset;
    corners[5] = y + yOffset;
    corners[6] = x + xOffset;
    corners[7] = y + yOffset;
  }
  for (int v = 0; v < 4; ++v, vertex += stride) {
    vertex[0] = float(corners[2 * v]);
    vertex[1] = float(corners[2 * v + 1]);
    vertex[2] = red;
    vertex[3] = green;
    vertex[4] = blue;
    vertex[5] = alpha;
  }
}

}  // namespace step_detail

template <class System>
void ParticleSystem::step(double passedTime) {
  // Held for the step: a "complete" listener may drop the last reference.
  host::Ref<ParticleSystem> hold(this);
  constexpr bool direct = std::is_final_v<System>;
  constexpr int stride = engine::utils::VertexData::ELEMENTS_PER_VERTEX;
  System& self = static_cast<System&>(*this);
  auto advance = [&self](Particle& particle, double time) {
    if constexpr (direct)
      self.System::advanceParticle(particle, time);
    else
      self.advanceParticle(particle, time);
  };
  double textureWidth = mTexture->width();
  double textureHeight = mTexture->height();
  auto write = [&](int index) {
    if constexpr (direct)
      step_detail::writeQuad(*mParticles[size_t(index)],
                             mUploadBuffer.data() + size_t(index) * 4 * stride, textureWidth,
                             textureHeight);
  };

  // Ageing: a dead particle swaps places with the last live one, which is examined next.
  bool removed = false;
  for (int i = 0; i < mNumParticles;) {
    Particle& particle = *mParticles[size_t(i)];
    if (particle.currentTime < particle.totalTime) {
      advance(particle, passedTime);
      write(i);
      ++i;
    } else {
      if (i != mNumParticles - 1)
        std::swap(mParticles[size_t(i)], mParticles[size_t(mNumParticles - 1)]);
      --mNumParticles;
      removed = true;
    }
  }
  if (removed && mNumParticles == 0 && mEmissionTime == 0) {
    dispatchEventWith(engine::events::Event::COMPLETE);
    // A listener may have changed the texture.
    textureWidth = mTexture->width();
    textureHeight = mTexture->height();
  }

  if (mEmissionTime > 0) {
    const double timeBetweenParticles = 1.0 / mEmissionRate;
    // A rate that gives no positive, finite interval (negative, not a number) emits nothing.
    if (timeBetweenParticles > 0 && std::isfinite(timeBetweenParticles)) {
      mFrameTime += passedTime;
      while (mFrameTime > 0) {
        if (mNumParticles < mMaxCapacity) {
          if (mNumParticles == capacity()) raiseCapacity(std::max(capacity(), 1));
          const int index = mNumParticles++;
          Particle& particle = particleAt(index);
          if constexpr (direct)
            self.System::initParticle(particle);
          else
            self.initParticle(particle);
          advance(particle, mFrameTime);
          write(index);
          mFrameTime -= timeBetweenParticles;
        } else {
          // The pool is full: the births still due in this step are skipped all at once, so a
          // huge rate cannot keep the loop going.
          mFrameTime -= std::ceil(mFrameTime / timeBetweenParticles) * timeBetweenParticles;
          if (mFrameTime > 0) mFrameTime -= timeBetweenParticles;
        }
      }
    }
    if (mEmissionTime != std::numeric_limits<double>::max())
      mEmissionTime = std::max(0.0, mEmissionTime - passedTime);
  }

  if constexpr (!direct) updateVertices();
}

}  // namespace extend::particlesystem
