// Entry point shared by every test executable.
#include <gtest/gtest.h>

#include "support/GpuEnvironment.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new testsupport::GpuEnvironment);  // owned by GoogleTest
  return RUN_ALL_TESTS();
}
