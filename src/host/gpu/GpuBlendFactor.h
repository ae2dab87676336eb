// The names of the blend factors GpuContext::setBlendFactors takes.
#pragma once

#include <string_view>

namespace host::gpu {

// Each text must match an entry of kBlendFactors in GpuContext.cpp letter for letter, or lookup()
// throws. A string_view does not turn into a std::string by itself, so a call to setBlendFactors
// needs std::string(GpuBlendFactor::ONE).
class GpuBlendFactor {
 public:
  GpuBlendFactor() = delete;
  static constexpr std::string_view ZERO = "zero";
  static constexpr std::string_view ONE = "one";
  static constexpr std::string_view SOURCE_ALPHA = "sourceAlpha";
  static constexpr std::string_view ONE_MINUS_SOURCE_ALPHA = "oneMinusSourceAlpha";
  static constexpr std::string_view SOURCE_COLOR = "sourceColor";
  static constexpr std::string_view ONE_MINUS_SOURCE_COLOR = "oneMinusSourceColor";
  static constexpr std::string_view DESTINATION_ALPHA = "destinationAlpha";
  static constexpr std::string_view ONE_MINUS_DESTINATION_ALPHA = "oneMinusDestinationAlpha";
  static constexpr std::string_view DESTINATION_COLOR = "destinationColor";
  static constexpr std::string_view ONE_MINUS_DESTINATION_COLOR = "oneMinusDestinationColor";
};

}  // namespace host::gpu
