/*
 * Leaves storing message and id to host::Error and overrides just the name it reports.
 */
#include "engine/errors/MissingContextError.h"

#include <utility>

namespace engine::errors {

MissingContextError::MissingContextError(std::string message, int id)
    : host::Error(std::move(message), id) {}

std::string_view MissingContextError::name() const noexcept { return "MissingContextError"; }

}  // namespace engine::errors
