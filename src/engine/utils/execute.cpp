#include "engine/utils/execute.h"

namespace engine::utils {

void execute(const host::Function& func, std::span<const host::Value> args) {
  if (!func) return;
  // A rest parameter declares no parameter: it receives nothing.
  if (func.acceptsAnyCount()) {
    func.call();
    return;
  }
  func.callPadded(args);
}

void execute(const host::Function& func, std::initializer_list<host::Value> args) {
  execute(func, std::span<const host::Value>(args.begin(), args.size()));
}

}  // namespace engine::utils
