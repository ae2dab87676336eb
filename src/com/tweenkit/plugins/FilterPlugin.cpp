/*
 * Tweens the properties of one bitmap filter in a target's filter list. A concrete plugin's
 * onInitTween() sets _target and _type, then hands initFilter() a default filter and the names it
 * may tween. initFilter() picks or adds the filter and fills _tweens. setChangeFactor() applies
 * those tweens to _filter and writes it back into the list, and onCompleteTween() takes it out
 * again if removal was requested. The list is read afresh each time, because other code may change
 * it between calls.
 */
#include "com/tweenkit/plugins/FilterPlugin.h"

#include "com/tweenkit/BasicTween.h"
#include "com/tweenkit/core/PropTween.h"
#include "com/tweenkit/plugins/HexColorsPlugin.h"
#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "host/filters/BevelFilter.h"
#include "host/filters/BlurFilter.h"

namespace com::tweenkit::plugins {

using core::PropTween;
using host::Value;

namespace {

bool isTrue(const Value& v) { return host::looseEquals(v, Value(true)); }

}  // namespace

const host::ClassInfo& FilterPlugin::staticClassInfo() {
  // A base only: no factory, so it is never registered.
  static const host::ClassInfo info("com.tweenkit.plugins::FilterPlugin",
                                    &TweenPlugin::staticClassInfo());
  return info;
}
const host::ClassInfo& FilterPlugin::classInfo() const { return staticClassInfo(); }

FilterPlugin::FilterPlugin() = default;

// A value that is no object yields an empty Value, so callers can ask for options without checking
// first.
Value FilterPlugin::member(const Value& value, std::string_view name) {
  return value.isObject() ? PropTween::read(value, name) : Value();
}

Value FilterPlugin::memberOr(const Value& value, std::string_view name, const Value& fallback) {
  Value v = member(value, name);
  // Zero and false count as absent too. A quality of 0 therefore builds the default filter with 2,
  // and initFilter() then assigns the 0.
  return v.toBoolean() ? v : fallback;
}

host::Ref<host::Array> FilterPlugin::targetFilters() const {
  const auto object = _target.as<host::Object>();
  if (!object) throw host::runtime_errors::nullReference();
  const auto list = object->getProperty("filters").as<host::Array>();
  if (!list) throw host::runtime_errors::nullReference();
  // The result is a copy, so changes reach the target only through writeFilters().
  return list->slice();
}

void FilterPlugin::writeFilters(const host::Ref<host::Array>& filters) const {
  host::notNull(_target.as<host::Object>().get())->setProperty("filters", Value(filters));
}

// Without a _type nothing matches, so _type must be set before initFilter() runs. Filters of a
// derived class match as well.
bool FilterPlugin::isOfType(const Value& v) const {
  const auto object = v.as<host::Object>();
  return object && _type && object->classInfo().isSubclassOf(*_type);
}

int32_t FilterPlugin::lastOfType(const host::Array& filters) const {
  // Searches from the end, so the last of several matching filters is chosen. -1 means there is
  // none.
  for (uint32_t i = filters.length(); i-- > 0;)
    if (isOfType(filters.at(i))) return static_cast<int32_t>(i);
  return -1;
}

void FilterPlugin::initFilter(const Value& props,
                              const host::Ref<host::filters::BitmapFilter>& defaultFilter,
                              const std::vector<std::string>& propNames) {
  const host::Ref<host::Array> filters = targetFilters();
  // A filter given as the value holds only end values; its members are no options.
  const Value extras =
      props.as<host::filters::BitmapFilter>() ? Value(host::make<host::PlainObject>()) : props;
  const Value index = member(extras, "index");
  // Without an index the last filter of the class is reused. In a list of one blur and one glow, a
  // blur tween picks 0.
  _index = index.isNullish() ? lastOfType(*filters) : host::toInt32(index.toNumber());
  // A default filter is put in when no usable slot was found, the slot is empty, or addFilter asks
  // for a new one.
  if (_index == -1 || _index < 0 || filters->at(static_cast<uint32_t>(_index)).isNullish() ||
      isTrue(member(extras, "addFilter"))) {
    // Without an index the new filter is appended. With one, it takes that slot and replaces a
    // filter already there.
    _index = index.isNullish() ? static_cast<int32_t>(filters->length())
                               : host::toInt32(index.toNumber());
    if (_index < 0) throw host::runtime_errors::indexOutOfRange(_index, filters->length());
    filters->setAt(static_cast<uint32_t>(_index), Value(defaultFilter));
    writeFilters(filters);
  }
  _filter = filters->at(static_cast<uint32_t>(_index)).as<host::filters::BitmapFilter>();
  if (isTrue(member(extras, "remove"))) {
    _remove = true;
    onComplete = host::Function(this, &FilterPlugin::onCompleteTween);
  }
  const Value filterValue(_filter);
  for (size_t i = propNames.size(); i-- > 0;) {
    const std::string& p = propNames[i];
    const auto object = props.as<host::Object>();
    // Names missing from the given value are skipped, so those properties keep what the filter has
    // now.
    if (!object || !object->hasProperty(p)) continue;
    const Value end = object->getProperty(p);
    const Value current = PropTween::read(filterValue, p);
    // Equal values need no tween. This is common for a new filter, whose constructor already
    // received some of the requested values.
    if (host::looseEquals(current, end)) continue;
    // A colour cannot be tweened as one number: halfway from 0xFF0000 to 0x0000FF would be
    // 0x7F807F, with green that neither end has. A HexColorsPlugin does the mixing, and its
    // changeFactor is tweened from 0 to 1, so it receives n itself.
    if (p == "color" || p == "highlightColor" || p == "shadowColor") {
      auto colors = host::make<HexColorsPlugin>();
      colors->initColor(filterValue, p, current.toUint32(), end.toUint32());
      _tweens.push_back(host::make<PropTween>(Value(colors), "changeFactor", 0, 1, p, false));
    } else if (p == "quality" || p == "inner" || p == "knockout" || p == "hideObject") {
      // These are switches or step counts with no useful in-between values, so they take their end
      // value at once.
      PropTween::assign(filterValue, p, end);
    } else {
      addTween(filterValue, p, current.toNumber(), end, p);
    }
  }
}

void FilterPlugin::setChangeFactor(double n) {
  const host::Ref<host::Array> filters = targetFilters();
  for (size_t i = _tweens.size(); i-- > 0;) {
    const PropTween& pt = *_tweens[i];
    // Writes go to _filter or its colour helpers. A blurX going from 0 to 10 is 5 at n = 0.5.
    pt.write(pt.start + pt.change * n);
  }
  if (_index < 0 || !isOfType(filters->at(static_cast<uint32_t>(_index)))) {
    // Something added or removed filters meanwhile: go with the last filter of the class.
    const int32_t found = lastOfType(*filters);
    // If no filter of the class is left, the tweened one is appended again.
    _index = found == -1 ? static_cast<int32_t>(filters->length()) : found;
  }
  // _filter carries the tweened values, so it replaces whatever the slot holds, and assigning the
  // list hands the result to the target.
  filters->setAt(static_cast<uint32_t>(_index), Value(_filter));
  writeFilters(filters);
}

void FilterPlugin::onCompleteTween() {
  if (!_remove) return;
  const host::Ref<host::Array> filters = targetFilters();
  int32_t at = _index;
  // The stored index may be stale by now, so it is checked again before anything is removed. If no
  // filter of the class remains, the list goes back unchanged.
  if (at < 0 || !isOfType(filters->at(static_cast<uint32_t>(at)))) at = lastOfType(*filters);
  // _filter itself is kept, so a later setChangeFactor() puts it back into the list.
  if (at >= 0) filters->splice(at, 1);
  writeFilters(filters);
}

// ---- the concrete plugins

const host::ClassInfo& BlurFilterPlugin::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.plugins::BlurFilterPlugin",
                                    &FilterPlugin::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<BlurFilterPlugin>);
  return info;
}
const host::ClassInfo& BlurFilterPlugin::classInfo() const { return staticClassInfo(); }

BlurFilterPlugin::BlurFilterPlugin() {
  propName = "blurFilter";
  overwriteProps = {"blurFilter"};
}

bool BlurFilterPlugin::onInitTween(const Value& target, const Value& value, BasicTween&) {
  static const std::vector<std::string> names = {"blurX", "blurY", "quality"};
  _target = target;
  _type = &host::filters::BlurFilter::staticClassInfo();
  // A new blur starts at 0 in both directions, so the effect grows from nothing. An existing one
  // starts from its current values.
  initFilter(value,
             host::make<host::filters::BlurFilter>(
                 0, 0, host::toInt32(memberOr(value, "quality", Value(2)).toNumber())),
             names);
  return true;
}

const host::ClassInfo& GlowFilterPlugin::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.plugins::GlowFilterPlugin",
                                    &FilterPlugin::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<GlowFilterPlugin>);
  return info;
}
const host::ClassInfo& GlowFilterPlugin::classInfo() const { return staticClassInfo(); }

GlowFilterPlugin::GlowFilterPlugin() {
  propName = "glowFilter";
  overwriteProps = {"glowFilter"};
}

bool GlowFilterPlugin::onInitTween(const Value& target, const Value& value, BasicTween&) {
  static const std::vector<std::string> names = {"color",    "alpha",   "blurX", "blurY",
                                                 "strength", "quality", "inner", "knockout"};
  _target = target;
  _type = &host::filters::GlowFilter::staticClassInfo();
  // A new glow starts white with alpha and blur at 0, so it is invisible at first. Strength is
  // given its requested value in the constructor and then needs no tween, unless that value is 0,
  // which falls back to 1 here.
  initFilter(value,
             host::make<host::filters::GlowFilter>(
                 0xFFFFFF, 0, 0, 0, memberOr(value, "strength", Value(1)).toNumber(),
                 host::toInt32(memberOr(value, "quality", Value(2)).toNumber()),
                 member(value, "inner").toBoolean(), member(value, "knockout").toBoolean()),
             names);
  return true;
}

const host::ClassInfo& DropShadowFilterPlugin::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.plugins::DropShadowFilterPlugin",
                                    &FilterPlugin::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<DropShadowFilterPlugin>);
  return info;
}
const host::ClassInfo& DropShadowFilterPlugin::classInfo() const { return staticClassInfo(); }

DropShadowFilterPlugin::DropShadowFilterPlugin() {
  propName = "dropShadowFilter";
  overwriteProps = {"dropShadowFilter"};
}

bool DropShadowFilterPlugin::onInitTween(const Value& target, const Value& value, BasicTween&) {
  static const std::vector<std::string> names = {"distance", "angle",    "color",     "alpha",
                                                 "blurX",    "blurY",    "strength",  "quality",
                                                 "inner",    "knockout", "hideObject"};
  _target = target;
  _type = &host::filters::DropShadowFilter::staticClassInfo();
  // A new shadow starts black with distance, alpha and blur at 0. Its angle starts at 45 and its
  // strength at 1, and both tween from there if the value names them.
  initFilter(
      value,
      host::make<host::filters::DropShadowFilter>(
          0, 45, 0, 0, 0, 0, 1, host::toInt32(memberOr(value, "quality", Value(2)).toNumber()),
          member(value, "inner").toBoolean(), member(value, "knockout").toBoolean(),
          member(value, "hideObject").toBoolean()),
      names);
  return true;
}

const host::ClassInfo& BevelFilterPlugin::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.plugins::BevelFilterPlugin",
                                    &FilterPlugin::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<BevelFilterPlugin>);
  return info;
}
const host::ClassInfo& BevelFilterPlugin::classInfo() const { return staticClassInfo(); }

BevelFilterPlugin::BevelFilterPlugin() {
  propName = "bevelFilter";
  overwriteProps = {"bevelFilter"};
}

bool BevelFilterPlugin::onInitTween(const Value& target, const Value& value, BasicTween&) {
  static const std::vector<std::string> names = {
      "distance",    "angle", "highlightColor", "highlightAlpha", "shadowColor",
      "shadowAlpha", "blurX", "blurY",          "strength",       "quality"};
  _target = target;
  _type = &host::filters::BevelFilter::staticClassInfo();
  // With distance and strength at 0 a new bevel does not show at first. The type "inner" and the
  // knockout setting are not among the names, so a value cannot change them.
  initFilter(value,
             host::make<host::filters::BevelFilter>(
                 0, 0, 0xFFFFFF, 0.5, 0, 0.5, 2, 2, 0,
                 host::toInt32(memberOr(value, "quality", Value(2)).toNumber()), "inner", false),
             names);
  return true;
}

}  // namespace com::tweenkit::plugins
