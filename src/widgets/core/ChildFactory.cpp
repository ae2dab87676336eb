/*
 * Picks and runs the factory that makes a control's child, and words the two errors; makeChild
 * calls callChildFactory first, and throwNotAChild only when the result fails its casts.
 */
#include "widgets/core/ChildFactory.h"

#include <string>

#include "host/core/Error.h"
#include "host/errors/IllegalOperationError.h"

namespace widgets::core {

host::Value callChildFactory(const host::Function& own, const host::Function& fallback,
                             const ChildFactoryNames& names) {
  const host::Function& factory = own ? own : fallback;
  if (!factory) {
    throw host::errors::IllegalOperationError(
        std::string(names.control) + " has no " + std::string(names.kind) + " factory: set " +
        std::string(names.property) + " or WidgetControl." + std::string(names.fallback) + ".");
  }
  // The result goes back unchecked, even when null; makeChild tests its kind.
  return factory();
}

void throwNotAChild(const host::Value& made, const ChildFactoryNames& names) {
  throw host::TypeError("The " + std::string(names.factory) + " factory made " + made.className() +
                        ", which is not a " + std::string(names.kind) + ".");
}

}  // namespace widgets::core
