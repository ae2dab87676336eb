// The runtime's clock and one-off and repeating calls, run by the run loop
// between frames (step 2 of a frame, see host::runtime::RunLoop).
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/Function.h"
#include "host/core/Value.h"

namespace host::utils {

// Milliseconds since the run loop started, whole.
int32_t getTimer();

// Calls `closure` with `args` once, `delay` ms from now (NaN or a negative
// delay count as 0, an infinite one never comes). Returns an id for
// clearTimeout, never 0. The call is made with exactly the given arguments.
uint32_t setTimeout(const Function& closure, double delay, std::vector<Value> args = {});
// The same every `delay` ms until cleared, at most once per frame. An
// interval whose closure's object is gone ends by itself.
uint32_t setInterval(const Function& closure, double delay, std::vector<Value> args = {});
// Both cancel a timeout or an interval; an unknown id is ignored.
void clearTimeout(uint32_t id);
void clearInterval(uint32_t id);

}  // namespace host::utils
