/*
 * Returns each error's class name as a view of a string literal, which never dangles.
 */
#include "host/errors/EOFError.h"
#include "host/errors/IllegalOperationError.h"

namespace host::errors {

std::string_view IllegalOperationError::name() const noexcept { return "IllegalOperationError"; }
std::string_view EOFError::name() const noexcept { return "EOFError"; }

}  // namespace host::errors
