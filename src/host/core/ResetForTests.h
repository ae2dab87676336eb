// Puts the object model's static state back to the start (the trace sink).
// Class registrations are not state: they are immutable and stay.
#pragma once

namespace host {

void resetCoreForTests();

}  // namespace host
