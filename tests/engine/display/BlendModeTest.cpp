/*
 * Pins down the registry that maps a blend mode's name to a source and a destination factor, kept
 * in two tables for straight and premultiplied alpha. The tests read the built-in pairs, check
 * that unknown names throw, and then register modes to see which table changes. Registrations are
 * shared by the whole process, so the fixture undoes them after each test.
 */
#include "engine/display/BlendMode.h"

#include <gtest/gtest.h>

#include "host/core/Error.h"

namespace engine::display {
namespace {

class BlendModeTest : public testing::Test {
 protected:
  // Without this reset, the "mask" and altered "normal" registered below would leak into later
  // tests, one of which expects "mask" to throw.
  void TearDown() override { BlendMode::resetForTests(); }
};

TEST_F(BlendModeTest, FactorTable) {
  struct Row {
    const char* mode;
    const char* straightSource;
    const char* straightDest;
    const char* pmaSource;
    const char* pmaDest;
  } rows[] = {
      {"none", "one", "zero", "one", "zero"},
      {"normal", "sourceAlpha", "oneMinusSourceAlpha", "one", "oneMinusSourceAlpha"},
      {"add", "sourceAlpha", "destinationAlpha", "one", "one"},
      {"multiply", "destinationColor", "oneMinusSourceAlpha", "destinationColor",
       "oneMinusSourceAlpha"},
      {"screen", "sourceAlpha", "one", "one", "oneMinusSourceColor"},
      {"erase", "zero", "oneMinusSourceAlpha", "zero", "oneMinusSourceAlpha"},
      {"below", "oneMinusDestinationAlpha", "destinationAlpha", "oneMinusDestinationAlpha",
       "destinationAlpha"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    EXPECT_EQ(BlendMode::getBlendFactors(r.mode, false),
              (BlendMode::Factors{r.straightSource, r.straightDest}));
    EXPECT_EQ(BlendMode::getBlendFactors(r.mode, true),
              (BlendMode::Factors{r.pmaSource, r.pmaDest}));
  }
  // Premultiplied is the default.
  EXPECT_EQ(BlendMode::getBlendFactors("normal")[0], "one");
}

TEST_F(BlendModeTest, ModesWithoutFactorsThrow) {
  // Names match case-sensitively, so "Normal" is unknown, and "auto" has no factors of its own.
  for (const char* mode : {"auto", "", "Normal", "mask"}) {
    for (bool pma : {false, true}) {
      try {
        BlendMode::getBlendFactors(mode, pma);
        ADD_FAILURE() << mode;
      } catch (const host::ArgumentError& e) {
        EXPECT_EQ(e.message(), "Invalid blend mode");
      }
    }
  }
}

TEST_F(BlendModeTest, RegisterFillsTheOtherTableOnlyOnce) {
  // With no flag the premultiplied table is the target; as "mask" is new, the straight table
  // receives the same pair.
  BlendMode::register_("mask", "zero", "sourceAlpha");
  EXPECT_EQ(BlendMode::getBlendFactors("mask", false), (BlendMode::Factors{"zero", "sourceAlpha"}));
  // Now both tables know the name, so only the straight entry is replaced and the premultiplied
  // one keeps zero and sourceAlpha.
  BlendMode::register_("mask", "one", "one", false);
  EXPECT_EQ(BlendMode::getBlendFactors("mask", false), (BlendMode::Factors{"one", "one"}));
  EXPECT_EQ(BlendMode::getBlendFactors("mask", true), (BlendMode::Factors{"zero", "sourceAlpha"}));

  // Re-registering a built-in mode changes only the chosen table; a held pair sees the change.
  const BlendMode::Factors& held = BlendMode::getBlendFactors("normal");
  BlendMode::register_("normal", "sourceAlpha", "one");
  // getBlendFactors returns a reference into the table, and registering again overwrites the entry
  // in place, so the pair must be copied by a caller that needs it unchanged.
  EXPECT_EQ(held, (BlendMode::Factors{"sourceAlpha", "one"}));
  EXPECT_EQ(BlendMode::getBlendFactors("normal", false),
            (BlendMode::Factors{"sourceAlpha", "oneMinusSourceAlpha"}));
}

}  // namespace
}  // namespace engine::display
