// Entry point shared by every test executable.
#include <gtest/gtest.h>

#include "host/utils/DecodeMemo.h"
#include "support/GpuEnvironment.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Many tests start the whole game: its art and sounds are decoded once per process.
  host::utils::setDecodeMemo(true);
  testing::AddGlobalTestEnvironment(new testsupport::GpuEnvironment);  // owned by GoogleTest
  return RUN_ALL_TESTS();
}
