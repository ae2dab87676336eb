// The GPU layer's own errors: fixed texts and ids for misuse of GpuContext, its
// programs, buffers and textures, and for data the layer refuses. Every such error is
// made here, so the texts live in one place and tests can assert class and text.
#pragma once

#include <string_view>

#include "host/core/Error.h"
#include "host/errors/IllegalOperationError.h"

namespace host::gpu::gpu_errors {

inline constexpr int kDisposedId = 2101;
inline constexpr int kInvalidValueId = 2102;
inline constexpr int kOutOfRangeId = 2103;
inline constexpr int kNotConfiguredId = 2104;
inline constexpr int kDrawStateId = 2105;
inline constexpr int kProgramRefusedId = 2106;
inline constexpr int kTooLittleDataId = 2107;
inline constexpr int kInvalidTextureDataId = 2108;
inline constexpr int kDeviceFailureId = 2109;

inline constexpr std::string_view kDisposedText =
    "The GPU object was disposed, or its context was lost.";
inline constexpr std::string_view kInvalidValueText = "Invalid {what}: \"{value}\".";
inline constexpr std::string_view kOutOfRangeText = "{what} {value} is out of range ({range}).";
inline constexpr std::string_view kNotConfiguredText =
    "The back buffer must be configured before drawing.";
inline constexpr std::string_view kProgramRefusedText = "GASM program refused: {reason}";
inline constexpr std::string_view kTooLittleDataText =
    "Too little data: {needed} values needed, {given} given.";
inline constexpr std::string_view kInvalidTextureDataText = "Invalid texture data: {reason}.";
inline constexpr std::string_view kDeviceFailureText = "GPU device failure: {reason}";

// IllegalOperationError: a call on a disposed object or on one of a lost context.
errors::IllegalOperationError disposed();
// ArgumentError: a name or value the layer does not know ("blend factor", "foo").
ArgumentError invalidValue(std::string_view what, std::string_view value);
// RangeError: a number outside what is allowed ("Sampler", 9, "0..7").
RangeError outOfRange(std::string_view what, double value, std::string_view range);
// IllegalOperationError: drawing or clearing before configureBackBuffer.
errors::IllegalOperationError notConfigured();
// IllegalOperationError: a draw the current state cannot run (the reason says why).
errors::IllegalOperationError drawState(std::string_view reason);
// Error: bytecode the translator refuses (reason from GasmError).
Error programRefused(std::string_view reason);
// RangeError: fewer values than an upload or constant call needs.
RangeError tooLittleData(double needed, double given);
// ArgumentError: bitmap or compressed texture data that does not fit the texture.
ArgumentError invalidTextureData(std::string_view reason);
// Error: the device failed (an OpenGL error with error checking on, ...).
Error deviceFailure(std::string_view reason);

}  // namespace host::gpu::gpu_errors
