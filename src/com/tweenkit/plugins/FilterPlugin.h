// The base of the filter plugins: finds the plugin's filter in the target's `filters` list (or
// adds one), tweens that filter's members, and writes the whole list back to the target on
// every render, since the host applies a filter only when the list is written. The concrete
// plugins name the filter class, the filter they add and the members they may tween.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "com/tweenkit/plugins/TweenPlugin.h"
#include "host/core/Array.h"
#include "host/filters/BitmapFilter.h"

namespace com::tweenkit::plugins {

class FilterPlugin : public TweenPlugin {
 public:
  static constexpr double VERSION = 2.03;
  static constexpr double API = 1.0;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  FilterPlugin();

  void setChangeFactor(double n) override;
  // The "remove" hook: takes the tweened filter out of the target's list.
  void onCompleteTween();

 protected:
  // Finds or adds the filter for `props` (a map of end values and options, or a bitmap filter
  // whose members are the end values) and prepares the tweens of `propNames`.
  void initFilter(const host::Value& props,
                  const host::Ref<host::filters::BitmapFilter>& defaultFilter,
                  const std::vector<std::string>& propNames);
  // Member `name` of the tween's value, or undefined.
  static host::Value member(const host::Value& value, std::string_view name);
  // Member `name` of the value when it reads as true, else `fallback`.
  static host::Value memberOr(const host::Value& value, std::string_view name,
                              const host::Value& fallback);

  host::Value _target;
  const host::ClassInfo* _type = nullptr;
  host::Ref<host::filters::BitmapFilter> _filter;
  int32_t _index = 0;
  bool _remove = false;

 private:
  host::Ref<host::Array> targetFilters() const;
  void writeFilters(const host::Ref<host::Array>& filters) const;
  bool isOfType(const host::Value& v) const;
  // The last position holding a filter of the plugin's class, or -1.
  int32_t lastOfType(const host::Array& filters) const;
};

class BlurFilterPlugin : public FilterPlugin {
 public:
  static constexpr double API = 1.0;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;
  BlurFilterPlugin();
  bool onInitTween(const host::Value& target, const host::Value& value, BasicTween& tween) override;
};

class GlowFilterPlugin : public FilterPlugin {
 public:
  static constexpr double API = 1.0;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;
  GlowFilterPlugin();
  bool onInitTween(const host::Value& target, const host::Value& value, BasicTween& tween) override;
};

class DropShadowFilterPlugin : public FilterPlugin {
 public:
  static constexpr double API = 1.0;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;
  DropShadowFilterPlugin();
  bool onInitTween(const host::Value& target, const host::Value& value, BasicTween& tween) override;
};

class BevelFilterPlugin : public FilterPlugin {
 public:
  static constexpr double API = 1.0;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;
  BevelFilterPlugin();
  bool onInitTween(const host::Value& target, const host::Value& value, BasicTween& tween) override;
};

}  // namespace com::tweenkit::plugins
