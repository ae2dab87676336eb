// Editable properties of components, as package data sets them per placed instance. A write
// reaches only writable properties of plain type (Boolean, number, text) in the control's
// property table, each value converted to that type; any other key, or a value that does not
// convert, is skipped with a trace line naming the symbol and the key, and the other keys
// still apply in the map's order. Text converts to a number only when it reads as one; a
// number converts to a Boolean by its truth value; objects, functions and undefined convert
// to nothing.
#pragma once

#include <span>
#include <string_view>

#include "host/core/Object.h"
#include "host/core/PlainObject.h"
#include "host/core/Value.h"

namespace tovan::engine::sym::components {

void writeEditableProperties(host::Object& control, std::string_view symbol,
                             const host::Value& properties);

// A new map of the control's properties of those names, in that order.
host::Ref<host::PlainObject> readEditableProperties(const host::Object& control,
                                                    std::span<const std::string_view> keys);

}  // namespace tovan::engine::sym::components
