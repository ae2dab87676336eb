/*
 * Hands message and id to the host::Error base and reports a fixed literal as name.
 */
#include "engine/errors/AbstractClassError.h"

#include <utility>

namespace engine::errors {

AbstractClassError::AbstractClassError(std::string message, int id)
    : host::Error(std::move(message), id) {}

std::string_view AbstractClassError::name() const noexcept { return "AbstractClassError"; }

}  // namespace engine::errors
