#pragma once

#include <initializer_list>
#include <span>

#include "host/core/Function.h"
#include "host/core/Value.h"

namespace engine::utils {

// Calls `func` with exactly as many arguments as it declares: the given ones
// first, missing ones null, surplus ones dropped. An empty `func` does
// nothing; a function with a rest parameter declares none and gets none.
// The result is discarded.
void execute(const host::Function& func, std::span<const host::Value> args);
void execute(const host::Function& func, std::initializer_list<host::Value> args = {});

}  // namespace engine::utils
