// Puts the library's static state back to the start: the start-up constants and the local
// store's manager, the symbol packages' root sprite.
#pragma once

namespace tovan {

void resetForTests();

}  // namespace tovan
