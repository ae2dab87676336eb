// The runtime's own errors: the fixed texts and ids of the failures whose
// wording is ours (read-only property, missing property, null reference, type
// conversion, index out of range, end of file, ...). Every such error is made
// here, so the texts live in one place and tests can assert class and text.
#pragma once

#include <cstddef>
#include <string_view>

#include "host/core/Error.h"
#include "host/errors/EOFError.h"

namespace host::runtime_errors {

// Ids.
inline constexpr int kNullReferenceId = 1001;
inline constexpr int kTypeConversionId = 1002;
inline constexpr int kReadOnlyPropertyId = 1003;
inline constexpr int kMissingPropertyId = 1004;
inline constexpr int kIndexOutOfRangeId = 1005;
inline constexpr int kEndOfFileId = 1006;
inline constexpr int kArgumentCountId = 1007;
inline constexpr int kUndefinedDefinitionId = 1008;
inline constexpr int kNotInstantiableId = 1009;
inline constexpr int kNotAFunctionId = 1010;
inline constexpr int kDigitsOutOfRangeId = 1011;
inline constexpr int kChildOfItselfId = 1012;
inline constexpr int kNotAChildId = 1013;
inline constexpr int kSoundDataId = 1014;
inline constexpr int kObjectDataId = 1015;

// Texts; {name}-style fields are filled by the makers below.
inline constexpr std::string_view kNullReferenceText =
    "Cannot access a property or method of a null object reference.";
inline constexpr std::string_view kTypeConversionText = "Cannot convert {value} to {type}.";
inline constexpr std::string_view kReadOnlyPropertyText =
    "Property {name} of {class} is read-only.";
inline constexpr std::string_view kMissingPropertyText = "Property {name} not found on {class}.";
inline constexpr std::string_view kIndexOutOfRangeText =
    "Index {index} is out of range (length {length}).";
inline constexpr std::string_view kEndOfFileText = "End of file was encountered.";
inline constexpr std::string_view kArgumentCountText =
    "Argument count mismatch: expected {expected}, got {got}.";
inline constexpr std::string_view kUndefinedDefinitionText = "Definition {name} is not defined.";
inline constexpr std::string_view kNotInstantiableText = "Class {name} cannot be instantiated.";
inline constexpr std::string_view kNotAFunctionText = "Value is not a function.";
inline constexpr std::string_view kDigitsOutOfRangeText = "Digit count {digits} is out of range.";
inline constexpr std::string_view kChildOfItselfText =
    "An object cannot be added as a child of itself or of one of its descendants.";
inline constexpr std::string_view kNotAChildText = "The object is not a child of this container.";
inline constexpr std::string_view kSoundDataText = "Sound data could not be loaded: {reason}.";
inline constexpr std::string_view kObjectDataText = "Object data is invalid: {reason}.";

TypeError nullReference();
// `value` is a short description of the value (its class name or text).
TypeError typeConversion(std::string_view value, std::string_view type);
ReferenceError readOnlyProperty(std::string_view name, std::string_view className);
ReferenceError missingProperty(std::string_view name, std::string_view className);
RangeError indexOutOfRange(double index, double length);
errors::EOFError endOfFile();
ArgumentError argumentCount(size_t expected, size_t got);
ReferenceError undefinedDefinition(std::string_view name);
ArgumentError notInstantiable(std::string_view className);
TypeError notAFunction();
RangeError digitsOutOfRange(int digits);
// The native display list.
ArgumentError childOfItself();
ArgumentError notAChild();
// Undecodable or unreadable sound data; `reason` says which.
ArgumentError soundData(std::string_view reason);
// Serialised object data that cannot be written or read back (ByteArray::writeObject and
// readObject); `reason` says which.
Error objectData(std::string_view reason);

}  // namespace host::runtime_errors

namespace host {

// Returns p, or throws the null-reference error when it is null.
template <class P>
P notNull(P p) {
  if (!p) throw runtime_errors::nullReference();
  return p;
}

}  // namespace host
