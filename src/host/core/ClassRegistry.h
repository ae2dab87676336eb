// Classes by qualified name. A class is registered when its ClassInfo is first
// built (its staticClassInfo() first runs); a library whose classes must be
// found by name before any use calls their staticClassInfo() at start-up.
#pragma once

#include <string>
#include <string_view>

#include "host/core/ClassInfo.h"
#include "host/core/Value.h"

namespace host {

// "host.desktop::NativeApplication" (the dotted form "host.desktop.NativeApplication"
// is accepted too). Throws ReferenceError when no such class is registered.
const ClassInfo& getDefinitionByName(std::string_view name);
// The same, null when there is no such class.
const ClassInfo* findDefinitionByName(std::string_view name) noexcept;
// "engine.display::Sprite" for objects; "null", "void", "Boolean", "int",
// "Number", "String" or "Function" for the other values.
std::string getQualifiedClassName(const Value& value);
std::string getQualifiedClassName(const Object& object);

}  // namespace host
