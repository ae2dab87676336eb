/*
 * Passes message and id on to host::Error; only the reported name is its own.
 */
#include "engine/errors/AbstractMethodError.h"

#include <utility>

namespace engine::errors {

AbstractMethodError::AbstractMethodError(std::string message, int id)
    : host::Error(std::move(message), id) {}

std::string_view AbstractMethodError::name() const noexcept { return "AbstractMethodError"; }

}  // namespace engine::errors
