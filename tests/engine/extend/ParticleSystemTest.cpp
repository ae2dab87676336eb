// Particle systems: emission and ageing on the frame step, the pool, the faults of bad rates and
// capacities, "complete", configured systems read from ".ptc" documents with their emitters and
// end-of-duration callback, and a seeded system drawn on the real GPU in one call.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "../display/RenderTestSupport.h"
#include "engine/display/Quad.h"
#include "engine/events/Event.h"
#include "engine/textures/Texture.h"
#include "extend/particlesystem/ConfigParticle.h"
#include "extend/particlesystem/ConfigParticleSystem.h"
#include "extend/particlesystem/ParticleSystem.h"
#include "extend/particlesystem/ParticleSystemStep.h"
#include "host/core/Error.h"
#include "host/core/Math.h"
#include "host/core/XML.h"
#include "host/runtime/RunLoop.h"

namespace {

using engine::textures::Texture;
using extend::particlesystem::ColorArgb;
using extend::particlesystem::ConfigParticle;
using extend::particlesystem::ConfigParticleSystem;
using extend::particlesystem::ParticleSystem;
using host::Ref;

// Every element of the format; `overrides` replaces whole elements by name.
std::string ptc(const std::vector<std::pair<std::string, std::string>>& overrides = {}) {
  // Together these defaults give 40 particles over a lifespan of 1 second, thus 40 births per
  // second, which the expected counts below build on.
  std::vector<std::pair<std::string, std::string>> elements = {
      {"sourcePositionVariance", R"(x="4" y="0")"},
      {"gravity", R"(x="0" y="40")"},
      {"emitterType", R"(value="0")"},
      {"maxParticles", R"(value="40")"},
      {"particleLifeSpan", R"(value="1.0")"},
      {"particleLifespanVariance", R"(value="0.2")"},
      {"startParticleSize", R"(value="8")"},
      {"startParticleSizeVariance", R"(value="2")"},
      {"finishParticleSize", R"(value="2")"},
      {"FinishParticleSizeVariance", R"(value="0")"},
      {"angle", R"(value="270")"},
      {"angleVariance", R"(value="40")"},
      {"rotationStart", R"(value="0")"},
      {"rotationStartVariance", R"(value="0")"},
      {"rotationEnd", R"(value="90")"},
      {"rotationEndVariance", R"(value="0")"},
      {"speed", R"(value="30")"},
      {"speedVariance", R"(value="10")"},
      {"radialAcceleration", R"(value="0")"},
      {"radialAccelVariance", R"(value="0")"},
      {"tangentialAcceleration", R"(value="0")"},
      {"tangentialAccelVariance", R"(value="0")"},
      {"maxRadius", R"(value="20")"},
      {"maxRadiusVariance", R"(value="0")"},
      {"minRadius", R"(value="0")"},
      {"rotatePerSecond", R"(value="0")"},
      {"rotatePerSecondVariance", R"(value="0")"},
      {"startColor", R"(red="1" green="0.8" blue="0.2" alpha="1")"},
      {"startColorVariance", R"(red="0" green="0.2" blue="0" alpha="0")"},
      {"finishColor", R"(red="1" green="0" blue="0" alpha="0")"},
      {"finishColorVariance", R"(red="0" green="0" blue="0" alpha="0")"},
      {"blendFuncSource", R"(value="770")"},
      {"blendFuncDestination", R"(value="1")"},
      {"duration", R"(value="1.5")"},
  };
  std::string text = "<particleEmitterConfig>";
  for (const auto& [name, attributes] : elements) {
    std::string attrs = attributes;
    bool drop = false;
    // The search does not stop at the first match, so the last override of a name wins. A name
    // that is not in the table has no effect, and "-" leaves the element out of the document
    // altogether.
    for (const auto& [overName, overAttrs] : overrides) {
      if (overName != name) continue;
      if (overAttrs == "-") drop = true;
      attrs = overAttrs;
    }
    if (!drop) text += "<" + name + " " + attrs + "/>";
  }
  return text + "</particleEmitterConfig>";
}

// Steps the systems by hand with fixed time spans, so the results do not depend on the speed of
// the machine. The run loop is used only where timers or the restoring of the context matter.
class ParticleTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The variances draw random numbers, so each test starts from the same seed to get repeatable
    // particles.
    host::Math::seed(7);
  }

  // A soft white dot of 8 × 8 pixels.
  static Ref<Texture> dotTexture() {
    auto bitmap = host::make<host::display::BitmapData>(8, 8, true, 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // The centre lies between pixels at 3.5, and the distance is scaled so that 4 pixels give
        // 1. Pixel (3, 3) has d of about 0.177 and alpha 209, while corner (0, 0) has d of about
        // 1.24 and is clear. Without the test for d >= 1 a negative value would be converted to an
        // unsigned integer, which C++ leaves undefined.
        const double d = std::hypot(x - 3.5, y - 3.5) / 4.0;
        const uint32_t a = d >= 1 ? 0 : uint32_t(255 * (1 - d));
        bitmap->setPixel32(x, y, a << 24 | 0xFFFFFF);
      }
    return Texture::fromBitmapData(bitmap, false);
  }

  Ref<ConfigParticleSystem> configured(
      const std::vector<std::pair<std::string, std::string>>& overrides = {}) {
    return host::make<ConfigParticleSystem>(*host::XML::parse(ptc(overrides)), dotTexture());
  }

  // Calls the system directly, without a juggler or the run loop, so timers do not advance here.
  static void step(ParticleSystem& system, int frames, double seconds = 1.0 / 30) {
    for (int i = 0; i < frames; ++i) system.advanceTime(seconds);
  }
};

TEST_F(ParticleTest, EmissionFollowsTheRateAndTheAccumulator) {
  auto idle = host::make<ParticleSystem>(dotTexture(), 0);
  idle->start();
  EXPECT_FALSE(idle->isEmitting());

  auto system = host::make<ParticleSystem>(dotTexture(), 10);
  system->start();
  EXPECT_TRUE(system->isEmitting());
  system->advanceTime(0.25);  // births at 0.25, 0.15 and 0.05; the accumulator ends at -0.05
  EXPECT_EQ(system->numParticles(), 3);
  // This brings the accumulator back to about zero. A birth needs it above zero, so the count
  // stays at 3.
  system->advanceTime(0.05);
  EXPECT_EQ(system->numParticles(), 3);
  // Now the accumulator is at about 0.01 and a fourth particle is born. The first one was already
  // 0.25 s old at the end of its own step and is 0.31 s old here, which puts it at 250 * 0.31 =
  // 77.5.
  system->advanceTime(0.01);
  EXPECT_EQ(system->numParticles(), 4);
  // Particles born earlier in the step have moved further: the base particle falls 250 pt/s.
  EXPECT_NEAR(system->particleAt(0).y, 250 * (0.25 + 0.05 + 0.01), 1e-9);
}

TEST_F(ParticleTest, PoolGrowsByDoublingUpToItsMaximum) {
  struct Case {
    int initialCapacity, maxCapacity;
    double rate;
    int expectedLive, expectedCapacity;
  };
  const Case cases[] = {
      {2, 5, 100, 5, 5},              // 2, 4, then 5: births past the maximum are dropped
      {0, 8, 100, 8, 8},              // an empty pool still grows: 1, 2, 4, 8
      {4, 20000, 10000, 8192, 8192},  // never more than 8192
      {4, 0, 100, 0, 0},              // a maximum of 0 gives no pool and no births
      {4, 64, 1e12, 64, 64},          // a huge rate fills the pool without running away
  };
  for (const Case& c : cases) {
    auto system =
        host::make<ParticleSystem>(dotTexture(), c.rate, c.initialCapacity, c.maxCapacity);
    system->start();
    // One long step asks for 0.9 times the rate in births: 90 at a rate of 100 and 9000 at 10000.
    // Each case wants more than its maximum, so the live count shows where the pool stops growing.
    system->advanceTime(0.9);
    EXPECT_EQ(system->numParticles(), c.expectedLive) << c.initialCapacity << " " << c.maxCapacity;
    EXPECT_EQ(system->capacity(), c.expectedCapacity) << c.initialCapacity << " " << c.maxCapacity;
    // The limit reported by the system is itself capped, also when 20000 was asked for.
    EXPECT_LE(system->maxCapacity(), ParticleSystem::MAX_CAPACITY);
  }
}

TEST_F(ParticleTest, RatesThatGiveNoIntervalEmitNothing) {
  // The intervals between births would be -0.2, not-a-number and 0. Subtracting -0.2 or 0 does not
  // bring a positive accumulator down, so the test also shows that the step returns at all.
  for (double rate :
       {-5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    auto system = host::make<ParticleSystem>(dotTexture(), rate);
    system->start(1.0);
    system->advanceTime(0.5);
    EXPECT_EQ(system->numParticles(), 0) << rate;
  }
}

TEST_F(ParticleTest, StopPlaysOutOrClearsAndCompleteComesOnce) {
  auto system = host::make<ParticleSystem>(dotTexture(), 10);
  int completes = 0;
  system->addEventListener(engine::events::Event::COMPLETE,
                           host::Function([&completes] { ++completes; }));
  system->start();
  // At an interval of 0.1 s this yields births aged about 0.3, 0.2 and 0.1 s. The steps after the
  // stop must only age them.
  system->advanceTime(0.3);
  ASSERT_EQ(system->numParticles(), 3);
  system->stop();
  EXPECT_FALSE(system->isEmitting());
  system->advanceTime(0.5);
  EXPECT_EQ(system->numParticles(), 3);  // still playing out
  system->advanceTime(1.0);              // all have reached their end: removed at the next step
  EXPECT_EQ(completes, 0);
  // Expired particles are removed at the start of their next turn, so this step empties the system
  // and sends the event. The further step below starts out empty and must not send it again.
  system->advanceTime(1.0);
  EXPECT_EQ(system->numParticles(), 0);
  EXPECT_EQ(completes, 1);
  system->advanceTime(1.0);
  EXPECT_EQ(completes, 1);

  system->start();
  system->advanceTime(0.3);
  // Read before the clearing stop, which sets the count to zero. The pool slots stay readable
  // beyond the live count, and the former particles must have been moved far off to -10000 so that
  // nothing of them remains in view.
  const int live = system->numParticles();
  system->stop(true);
  EXPECT_EQ(system->numParticles(), 0);
  EXPECT_EQ(system->particleAt(0).x, -10000);
  EXPECT_EQ(system->particleAt(live - 1).y, -10000);
}

TEST_F(ParticleTest, BoundsBlendFactorsAndErrors) {
  auto system = host::make<ParticleSystem>(dotTexture(), 10);
  system->setX(20);
  system->setY(30);
  system->start();
  system->advanceTime(1.0);  // particles far below the origin
  // The bounds are an empty rectangle at the system's own position. Particles do not enlarge them,
  // even though the oldest has fallen far below the origin.
  const host::geom::Rectangle bounds = system->getBounds(nullptr);
  EXPECT_EQ(bounds.x, 20);
  EXPECT_EQ(bounds.y, 30);
  EXPECT_EQ(bounds.width, 0);
  EXPECT_EQ(bounds.height, 0);
  EXPECT_EQ(system->blendFactorSource(), "one");  // the texture is premultiplied
  EXPECT_EQ(system->blendFactorDestination(), "oneMinusSourceAlpha");

  // The source factor follows the texture's alpha: without premultiplied colour the blending
  // itself has to multiply by alpha.
  auto straight = Texture::empty(4, 4, false, false);
  EXPECT_EQ(host::make<ParticleSystem>(straight, 1)->blendFactorSource(), "sourceAlpha");

  try {
    host::make<ParticleSystem>(nullptr, 1);
    // Reached only if the constructor accepts the null texture; without it the test would pass
    // when no error is thrown.
    FAIL() << "no error";
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(std::string(e.message()), "texture must not be null");
  }
}

TEST_F(ParticleTest, ConfigurationIsReadFromThePtcDocument) {
  auto system = configured();
  EXPECT_EQ(system->maxNumParticles(), 40);
  EXPECT_EQ(system->capacity(), 40);
  EXPECT_DOUBLE_EQ(system->emissionRate(), 40 / 1.0);
  // Angles are written in degrees in the document and held in radians: 270 becomes 3π/2, and the
  // end rotation of 90 becomes π/2.
  EXPECT_DOUBLE_EQ(system->emitAngle(), 270 * std::numbers::pi / 180);
  EXPECT_DOUBLE_EQ(system->endRotation(), std::numbers::pi / 2);
  // The document's factors win over those derived from the texture. The dot is premultiplied and
  // gives a plain system "one" as its source factor.
  EXPECT_EQ(system->blendFactorSource(), "sourceAlpha");
  EXPECT_EQ(system->blendFactorDestination(), "one");
  EXPECT_DOUBLE_EQ(system->startColor()->green, 0.8);
  EXPECT_DOUBLE_EQ(system->duration(), 1.5);
  EXPECT_FALSE(system->isEmitting());

  struct Case {
    std::string element, attributes;
    double lifespan, rate;
    int capacity;
  };
  // The rate is the particle count divided by the lifespan. A lifespan of 0 is raised to 0.01,
  // which gives 40 / 0.01 = 4000 and avoids a division by zero. With 10000 particles the rate
  // keeps the full number, although the pool is cut to 8192.
  const Case cases[] = {
      {"particleLifeSpan", R"(value="0")", 0.01, 4000, 40},
      {"maxParticles", R"(value="500")", 1.0, 500, 500},
      {"maxParticles", R"(value="10000")", 1.0, 10000, 8192},
  };
  for (const Case& c : cases) {
    auto other = configured({{c.element, c.attributes}});
    EXPECT_DOUBLE_EQ(other->lifespan(), c.lifespan) << c.element;
    EXPECT_DOUBLE_EQ(other->emissionRate(), c.rate) << c.element;
    EXPECT_EQ(other->capacity(), c.capacity) << c.element;
  }
  // A negative duration means endless emission and is held as the largest double.
  auto endless = configured({{"duration", R"(value="-1")"}});
  EXPECT_EQ(endless->duration(), std::numeric_limits<double>::max());
}

TEST_F(ParticleTest, MissingOrBrokenValuesNeverCrash) {
  try {
    // An unknown blend number is an error at construction, unlike the missing or unreadable
    // numbers below, which are accepted.
    configured({{"blendFuncSource", R"(value="5")"}});
    FAIL() << "no error";
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(std::string(e.message()), "unsupported blending function: 5");
  }

  // Missing elements read as not-a-number (0 for integers: no pool, blend "zero").
  auto empty =
      host::make<ConfigParticleSystem>(*host::XML::parse("<particleEmitterConfig/>"), dotTexture());
  EXPECT_EQ(empty->maxNumParticles(), 0);
  EXPECT_EQ(empty->capacity(), 0);
  EXPECT_EQ(empty->blendFactorSource(), "zero");
  EXPECT_TRUE(std::isnan(empty->speed()));
  empty->startPD();
  step(*empty, 10);
  EXPECT_EQ(empty->numParticles(), 0);

  // A negative particle count must give an empty pool, just as zero does, and starting the system
  // must then do nothing harmful.
  auto garbled = configured({{"speed", R"(value="fast")"}, {"maxParticles", R"(value="-7")"}});
  EXPECT_TRUE(std::isnan(garbled->speed()));
  garbled->startPD();
  step(*garbled, 10);
  EXPECT_EQ(garbled->numParticles(), 0);

  // The number of births depends on the count and the lifespan, both valid here, so particles
  // appear although their speed is not a number. Ten steps of 1/30 s at 40 per second ask for
  // about 13.
  auto noisy = configured({{"speed", R"(value="fast")"}});
  noisy->startPD();
  step(*noisy, 10);
  EXPECT_GT(noisy->numParticles(), 0);
  renderFrame();
}

TEST_F(ParticleTest, EmittersMoveTheirParticles) {
  // Gravity: "angle" 90 with speed 100 moves down the screen at about 100 points per second.
  auto gravity = configured({{"angle", R"(value="90")"},
                             {"angleVariance", R"(value="0")"},
                             {"speed", R"(value="100")"},
                             {"speedVariance", R"(value="0")"},
                             {"gravity", R"(x="0" y="0")"},
                             {"sourcePositionVariance", R"(x="0" y="0")"}});
  gravity->startPD();
  // A step of 0.01 s is shorter than the interval of 0.025 s and still gives one birth, because
  // the accumulator starts at zero and a birth needs only a positive value.
  gravity->advanceTime(0.01);
  auto& first = static_cast<ConfigParticle&>(gravity->particleAt(0));
  EXPECT_NEAR(first.velocityX, 0, 1e-9);
  EXPECT_NEAR(first.velocityY, 100, 1e-9);
  // Taken after the birth step, so that the difference covers just the next 0.1 s: 100 * 0.1 = 10.
  // The particle lives at least 1.0 - 0.2 = 0.8 s, so the reference still shows the same live
  // particle.
  const double y = first.y;
  gravity->advanceTime(0.1);
  EXPECT_NEAR(first.y - y, 10, 1e-6);

  // Radial: a minimum radius beyond the start radius kills each particle at its first step.
  auto radial = configured({{"emitterType", R"(value="1")"}, {"minRadius", R"(value="50")"}});
  radial->startPD();
  radial->advanceTime(0.1);
  // A killed particle has its time set to its full lifespan and still counts as live until the
  // next step removes it.
  for (int i = 0; i < radial->numParticles(); ++i)
    EXPECT_EQ(radial->particleAt(i).currentTime, radial->particleAt(i).totalTime);
  // Emission has to end first, otherwise the next step would remove the dead particles but also
  // add new ones.
  radial->stop();
  radial->advanceTime(0.1);
  EXPECT_EQ(radial->numParticles(), 0);

  // A lifespan variance beyond the lifespan gives births that are dead and invisible at once.
  auto shortLived = configured(
      {{"particleLifeSpan", R"(value="0.1")"}, {"particleLifespanVariance", R"(value="1")"}});
  shortLived->startPD();
  shortLived->advanceTime(0.5);
  int dead = 0;
  for (int i = 0; i < shortLived->numParticles(); ++i) {
    const auto& particle = shortLived->particleAt(i);
    // Alpha must be 0 as well, since a dead particle stays in the live range, and would be drawn,
    // until the next step.
    if (particle.currentTime >= particle.totalTime && particle.alpha == 0) ++dead;
  }
  EXPECT_GT(dead, 0);
}

TEST_F(ParticleTest, CallbackComesOnceAfterTheDurationAndCanBeCancelled) {
  using host::runtime::RunLoop;
  int calls = 0;
  int calledAt = -1;
  const host::Function callBack([&] {
    ++calls;
    calledAt = RunLoop::getTimer();
  });
  auto system = configured();  // duration 1.5 s
  const int startedAt = RunLoop::getTimer();
  system->startPD(callBack);
  // If the first callback stayed pending too, the count would reach 2 during the extra frames
  // below.
  system->startPD(callBack);  // replaces the pending callback
  for (int i = 0; i < 60 && calls == 0; ++i) RunLoop::runFrame();
  EXPECT_EQ(calls, 1);
  // The callback is due 100 ms after the 1.5 s duration. Timers fire on frames, so it may come
  // late by up to one frame; 34 ms is just over 1/30 s.
  EXPECT_GE(calledAt - startedAt, 1600);
  EXPECT_LT(calledAt - startedAt, 1600 + 34);
  // The loop above ends at the first call, so these frames are needed to catch a second one that
  // comes later.
  for (int i = 0; i < 60; ++i) RunLoop::runFrame();
  EXPECT_EQ(calls, 1);

  system->startPD(callBack);
  // Stopping by hand also cancels the pending callback, so the count stays at 1 from the earlier
  // run.
  system->stop();
  for (int i = 0; i < 60; ++i) RunLoop::runFrame();
  EXPECT_EQ(calls, 1);

  auto endless = configured({{"duration", R"(value="-1")"}});
  endless->startPD(callBack);
  // An endless system has no end to wait for: the callback is not scheduled and the timer id stays
  // 0.
  EXPECT_EQ(endless->timeoutId(), 0u);
  EXPECT_TRUE(endless->isEmitting());
}

TEST_F(ParticleTest, SeededSystemAfterFixedFramesInOneDrawCall) {
  auto system = configured();
  system->setEmitterX(32);
  system->setEmitterY(48);
  stage->addChild(host::make<engine::display::Quad>(8, 8, 0x3060A0));
  stage->addChild(system);
  system->startPD();
  step(*system, 20);
  // Twenty steps are 2/3 s and ask for about 27 births at 40 per second. The shortest lifespan is
  // 0.8 s, so none has expired yet. The check makes sure that the picture and the comparison below
  // do not run on a nearly empty system.
  ASSERT_GT(system->numParticles(), 10);
  const int drawsBefore = recorder->count("drawTriangles");
  EXPECT_EQ(renderFrame(), 2);  // the quad's batch, then every particle at once
  EXPECT_EQ(recorder->count("drawTriangles") - drawsBefore, 2);
  EXPECT_TRUE(matches(*capture(), "particles_seeded"));

  // The same seed gives the same particles.
  host::Math::seed(7);
  auto again = configured();
  again->setEmitterX(32);
  again->setEmitterY(48);
  again->startPD();
  step(*again, 20);
  ASSERT_EQ(again->numParticles(), system->numParticles());
  for (int i = 0; i < system->numParticles(); ++i) {
    EXPECT_EQ(again->particleAt(i).x, system->particleAt(i).x);
    EXPECT_EQ(again->particleAt(i).color, system->particleAt(i).color);
  }
}

TEST_F(ParticleTest, DrawsAgainAfterALostContext) {
  // Endless, so that emission continues however many frames the recovery takes.
  auto system = configured({{"duration", R"(value="-1")"}});
  system->setEmitterX(32);
  system->setEmitterY(32);
  stage->addChild(system);
  system->startPD();
  step(*system, 10);
  // The rest proves nothing unless the context was really lost, so the test ends here if the loss
  // cannot be simulated.
  ASSERT_TRUE(recorder->simulateLoss());
  host::runtime::RunLoop::runFrame();
  host::runtime::RunLoop::runFrame();
  // The frames above give the engine time to get its context back; drawing is checked only once it
  // is valid again.
  ASSERT_TRUE(engine->contextValid());
  step(*system, 2);
  EXPECT_EQ(renderFrame(), 1);
  // The count shows that a draw call was made, and the pixel that it left something visible. It
  // lies 2 pixels above the emitter, the side to which the default angle of 270 sends the
  // particles.
  EXPECT_NE(capture()->getPixel32(32, 30), 0xFF202020u);
}

// The quads' half sizes truncate as the host's integer conversion does, also at the edges of
// the integer range and for sizes that are not numbers.
TEST(ParticleQuadSize, TruncatesAsTheHostConversion) {
  const double inf = std::numeric_limits<double>::infinity();
  // The values come in pairs around both ends of the range: 2147483647.5 truncates to the largest
  // integer, while 2147483648.0 no longer fits, and likewise -2147483648.5 fits but -2147483649.0
  // does not. A plain C++ cast is undefined for those that do not fit, for infinities and for
  // not-a-number.
  for (double size : {0.0, 7.9, -7.9, 2147483647.5, 2147483648.0, -2147483648.5, -2147483649.0,
                      1e12, -1e12, inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(extend::particlesystem::step_detail::truncatedSize(size), host::toInt32(size))
        << size;
  }
}

}  // namespace
