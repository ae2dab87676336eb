// Entry point shared by every test executable.
#include <gtest/gtest.h>

#include "host/core/Math.h"
#include "host/utils/DecodeMemo.h"
#include "support/GpuEnvironment.h"

namespace {

// Each test starts the random source from the same seed: a battle or a particle system drawn at
// random plays out alike on every run, whatever ran before it in the process.
class SeedEachTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { host::Math::resetForTests(); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Many tests start the whole game: its art and sounds are decoded once per process.
  host::utils::setDecodeMemo(true);
  testing::AddGlobalTestEnvironment(new testsupport::GpuEnvironment);      // owned by GoogleTest
  testing::UnitTest::GetInstance()->listeners().Append(new SeedEachTest);  // owned by GoogleTest
  return RUN_ALL_TESTS();
}
