#include "tovan/ResetForTests.h"

#include "tovan/util/LSOManager.h"

namespace tovan {

void resetForTests() { util::LSOManager::resetForTests(); }

}  // namespace tovan
