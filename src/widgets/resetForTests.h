#pragma once

namespace widgets {

// Puts the library's static state back to the start: the class-wide factories and style
// providers, the engine-to-queue map and the shared template images.
void resetForTests();

}  // namespace widgets
