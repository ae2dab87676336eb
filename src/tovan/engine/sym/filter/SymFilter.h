// Turns a filter description of package data (host filter class name → its stored
// properties) into the one engine filter a placed object carries, or into the host bitmap
// filters a text field applies when it rasterises. Only known names are made: the three
// engine keys for objects, and the host filters registered for text for text fields; any
// other name is skipped with a trace line.
#pragma once

#include <span>
#include <string_view>

#include "host/core/Value.h"

namespace engine::filters {
class FragmentFilter;
}
namespace host {
class Array;
}

namespace tovan::engine::sym::filter {

class SymFilter {
 public:
  SymFilter() = delete;

  static constexpr std::string_view GLOW = "host.filters::GlowFilter";
  static constexpr std::string_view DROP_SHADOW = "host.filters::DropShadowFilter";
  static constexpr std::string_view BLUR = "host.filters::BlurFilter";
  // The keys the engine side understands, in order: glow, drop shadow, blur.
  static std::span<const std::string_view> filters();

  // The filter of the last recognised key in document order: a blur of blurX / 10 and
  // blurY / 10 at resolution 1; glow and drop shadow drawn below the object in one colour,
  // the shadow shifted by cos and sin of `angle` (radians) times `distance`. None for an
  // empty or missing description or one without a known key. Absent numbers read as 0
  // (alpha as 1).
  static host::Ref<::engine::filters::FragmentFilter> createFilter(
      const host::Value& filterObjects);
  // One host filter per registered key, its writable properties set from the stored ones;
  // null when the list would be empty.
  static host::Ref<host::Array> createTextFieldFilter(const host::Value& filterObjects);

 private:
  // Writes each stored property that the filter's property table holds as writable,
  // converted to the property's type; other keys are left out.
  static void setPropertys(host::Object& filter, const host::Value& propertys);
};

}  // namespace tovan::engine::sym::filter
