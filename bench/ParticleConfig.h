// The particles workload shared by the benchmarks: 8192 particles of an 8 x 8 dot with one
// second of life, an endless gravity emitter spreading upwards, turning half a turn and fading
// from orange to red.
#pragma once

namespace bench {

inline constexpr const char* kParticleConfig =
    "<particleEmitterConfig>"
    "<sourcePositionVariance x='40' y='40'/><gravity x='0' y='200'/>"
    "<emitterType value='0'/><maxParticles value='8192'/>"
    "<particleLifeSpan value='1'/><particleLifespanVariance value='0'/>"
    "<startParticleSize value='8'/><startParticleSizeVariance value='4'/>"
    "<finishParticleSize value='2'/><FinishParticleSizeVariance value='0'/>"
    "<angle value='270'/><angleVariance value='60'/>"
    "<rotationStart value='0'/><rotationStartVariance value='0'/>"
    "<rotationEnd value='180'/><rotationEndVariance value='0'/>"
    "<speed value='300'/><speedVariance value='100'/>"
    "<radialAcceleration value='0'/><radialAccelVariance value='0'/>"
    "<tangentialAcceleration value='20'/><tangentialAccelVariance value='0'/>"
    "<maxRadius value='0'/><maxRadiusVariance value='0'/><minRadius value='0'/>"
    "<rotatePerSecond value='0'/><rotatePerSecondVariance value='0'/>"
    "<startColor red='1' green='0.7' blue='0.2' alpha='1'/>"
    "<startColorVariance red='0' green='0.2' blue='0.2' alpha='0'/>"
    "<finishColor red='1' green='0' blue='0' alpha='0'/>"
    "<finishColorVariance red='0' green='0' blue='0' alpha='0'/>"
    "<blendFuncSource value='1'/><blendFuncDestination value='771'/>"
    "<duration value='-1'/>"
    "</particleEmitterConfig>";

}  // namespace bench
