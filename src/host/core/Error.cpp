/*
 * Implements the error classes and builds the runtime's own errors from constant texts and ids.
 * The builders return the error by value and leave the throw to the caller. Texts with
 * placeholders go through fill, which matches values by position, so each builder must list them
 * in the order its text uses them.
 */
#include "host/core/Error.h"

#include <string>

#include "host/core/RuntimeErrors.h"
#include "host/core/Value.h"

namespace host {

// what() points into message_, so its text lasts only as long as this error object.
Error::Error(std::string message, int id) : message_(std::move(message)), id_(id) {}

std::string_view Error::name() const noexcept { return "Error"; }
std::string_view ArgumentError::name() const noexcept { return "ArgumentError"; }
std::string_view RangeError::name() const noexcept { return "RangeError"; }
std::string_view TypeError::name() const noexcept { return "TypeError"; }
std::string_view ReferenceError::name() const noexcept { return "ReferenceError"; }

std::string Error::toString() const {
  // name() is virtual, so a RangeError caught as Error& still gives "RangeError: " and its
  // message.
  std::string text(name());
  if (!message_.empty()) {
    text += ": ";
    text += message_;
  }
  return text;
}

std::string Error::getStackTrace() const { return toString(); }

namespace runtime_errors {

namespace {

// Replaces each "{field}" of text with its value, in order.
std::string fill(std::string_view text, std::initializer_list<std::string_view> values) {
  // The name between the braces is ignored: "{a} of {b}" with the values 7 and 3 gives "7 of 3".
  std::string out;
  auto value = values.begin();
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('{', i);
    size_t close = open == std::string_view::npos ? open : text.find('}', open);
    // With no complete placeholder left, or no value left, the rest is copied as it stands, braces
    // included. Surplus values are dropped.
    if (close == std::string_view::npos || value == values.end()) {
      out += text.substr(i);
      break;
    }
    out += text.substr(i, open - i);
    // Scanning resumes after the placeholder in text, so braces inside an inserted value are not
    // expanded.
    out += *value++;
    i = close + 1;
  }
  return out;
}

}  // namespace

TypeError nullReference() { return TypeError(std::string(kNullReferenceText), kNullReferenceId); }

TypeError typeConversion(std::string_view value, std::string_view type) {
  return TypeError(fill(kTypeConversionText, {value, type}), kTypeConversionId);
}

ReferenceError readOnlyProperty(std::string_view name, std::string_view className) {
  return ReferenceError(fill(kReadOnlyPropertyText, {name, className}), kReadOnlyPropertyId);
}

ReferenceError missingProperty(std::string_view name, std::string_view className) {
  return ReferenceError(fill(kMissingPropertyText, {name, className}), kMissingPropertyId);
}

RangeError indexOutOfRange(double index, double length) {
  return RangeError(fill(kIndexOutOfRangeText, {numberToString(index), numberToString(length)}),
                    kIndexOutOfRangeId);
}

errors::EOFError endOfFile() { return errors::EOFError(std::string(kEndOfFileText), kEndOfFileId); }

ArgumentError argumentCount(size_t expected, size_t got) {
  // fill receives views of these temporary strings, which live until the full expression ends;
  // fill has copied them into its result by then.
  return ArgumentError(fill(kArgumentCountText, {std::to_string(expected), std::to_string(got)}),
                       kArgumentCountId);
}

ReferenceError undefinedDefinition(std::string_view name) {
  return ReferenceError(fill(kUndefinedDefinitionText, {name}), kUndefinedDefinitionId);
}

ArgumentError notInstantiable(std::string_view className) {
  return ArgumentError(fill(kNotInstantiableText, {className}), kNotInstantiableId);
}

TypeError notAFunction() { return TypeError(std::string(kNotAFunctionText), kNotAFunctionId); }

RangeError digitsOutOfRange(int digits) {
  return RangeError(fill(kDigitsOutOfRangeText, {std::to_string(digits)}), kDigitsOutOfRangeId);
}

ArgumentError childOfItself() {
  return ArgumentError(std::string(kChildOfItselfText), kChildOfItselfId);
}

ArgumentError notAChild() { return ArgumentError(std::string(kNotAChildText), kNotAChildId); }

ArgumentError soundData(std::string_view reason) {
  return ArgumentError(fill(kSoundDataText, {reason}), kSoundDataId);
}

// A plain Error, so a handler for ArgumentError, which soundData gives, does not catch it.
Error objectData(std::string_view reason) {
  return Error(fill(kObjectDataText, {reason}), kObjectDataId);
}

}  // namespace runtime_errors

}  // namespace host
