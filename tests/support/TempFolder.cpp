/*
 * Makes the folder in the constructor and deletes it in the destructor.
 */
#include "support/TempFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace testsupport {

TempFolder::TempFolder() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/hk-test-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  mPath = pattern;
}

TempFolder::~TempFolder() {
  // With an error code, a failed removal does not throw from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(mPath, ec);
}

}  // namespace testsupport
