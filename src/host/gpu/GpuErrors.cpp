/*
 * Builds the layer's exceptions from fixed texts and ids. The functions return the error and leave
 * the throw to the caller. Texts with placeholders go through fill, the others are copied whole.
 */
#include "host/gpu/GpuErrors.h"

#include <initializer_list>
#include <string>

#include "host/core/Value.h"

namespace host::gpu::gpu_errors {
namespace {

// Replaces each "{field}" of text with the next value.
std::string fill(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  // Values are used by position and the names in braces are not looked up, so callers must pass
  // them in the order of the text.
  auto value = values.begin();
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find('{', i);
    const size_t close = open == std::string_view::npos ? open : text.find('}', open);
    // Without a complete placeholder or a value left, the remaining text is copied as it is.
    if (close == std::string_view::npos || value == values.end()) {
      out += text.substr(i);
      break;
    }
    out += text.substr(i, open - i);
    out += *value++;
    // The search goes on in text, not in out, so braces inside an inserted value are not expanded.
    i = close + 1;
  }
  return out;
}

std::string number(double v) { return Value(v).toString(); }

}  // namespace

errors::IllegalOperationError disposed() {
  return errors::IllegalOperationError(std::string(kDisposedText), kDisposedId);
}

// "blend factor" and "foo" give: Invalid blend factor: "foo".
ArgumentError invalidValue(std::string_view what, std::string_view value) {
  return ArgumentError(fill(kInvalidValueText, {what, value}), kInvalidValueId);
}

RangeError outOfRange(std::string_view what, double value, std::string_view range) {
  // The strings from number() live until the end of this expression, which keeps the views in the
  // list valid while fill runs.
  return RangeError(fill(kOutOfRangeText, {what, number(value), range}), kOutOfRangeId);
}

errors::IllegalOperationError notConfigured() {
  return errors::IllegalOperationError(std::string(kNotConfiguredText), kNotConfiguredId);
}

errors::IllegalOperationError drawState(std::string_view reason) {
  return errors::IllegalOperationError(std::string(reason), kDrawStateId);
}

Error programRefused(std::string_view reason) {
  return Error(fill(kProgramRefusedText, {reason}), kProgramRefusedId);
}

RangeError tooLittleData(double needed, double given) {
  return RangeError(fill(kTooLittleDataText, {number(needed), number(given)}), kTooLittleDataId);
}

ArgumentError invalidTextureData(std::string_view reason) {
  return ArgumentError(fill(kInvalidTextureDataText, {reason}), kInvalidTextureDataId);
}

Error deviceFailure(std::string_view reason) {
  return Error(fill(kDeviceFailureText, {reason}), kDeviceFailureId);
}

}  // namespace host::gpu::gpu_errors
