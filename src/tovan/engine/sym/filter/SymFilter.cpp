/*
 * Turns plain objects keyed by filter name into filters for two uses. createFilter gives a single
 * engine filter, based on BlurFilter for each known name, from a few numbers with fallbacks.
 * createTextFieldFilter gives a list of host filters and lets setPropertys copy the stored values
 * onto them by property name. Both return null when the input is not a plain object or yields no
 * filter.
 */
#include "tovan/engine/sym/filter/SymFilter.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/filters/BlurFilter.h"
#include "engine/filters/FragmentFilterMode.h"
#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/PlainObject.h"
#include "host/core/Trace.h"
#include "host/filters/BitmapFilter.h"

namespace tovan::engine::sym::filter {

namespace {

constexpr std::array<std::string_view, 3> kFilters = {SymFilter::GLOW, SymFilter::DROP_SHADOW,
                                                      SymFilter::BLUR};

// A stored number, or `fallback` when it is absent or not a number.
double numberOf(const host::PlainObject* p, std::string_view key, double fallback) {
  // A null object is allowed: a filter whose entry is not a plain object is still built, from the
  // fallbacks alone.
  if (!p) return fallback;
  host::Value v = p->get(key);
  if (v.isNullish()) return fallback;
  double d = v.toNumber();
  return std::isnan(d) ? fallback : d;
}

// Stored blur sizes are divided by ten, so a blurX of 20 becomes 2; an absent one gives 0.
host::Ref<::engine::filters::BlurFilter> blurOf(const host::PlainObject* p) {
  return host::make<::engine::filters::BlurFilter>(numberOf(p, "blurX", 0) / 10,
                                                   numberOf(p, "blurY", 0) / 10, 1);
}

// Shared by glow and drop shadow; without stored values the colour is 0 and the alpha 1.
void colourBelow(::engine::filters::BlurFilter& f, const host::PlainObject* p) {
  f.setMode(::engine::filters::FragmentFilterMode::BELOW);
  f.setUniformColor(true, host::toUint32(numberOf(p, "color", 0)), numberOf(p, "alpha", 1));
}

}  // namespace

std::span<const std::string_view> SymFilter::filters() { return kFilters; }

host::Ref<::engine::filters::FragmentFilter> SymFilter::createFilter(
    const host::Value& filterObjects) {
  host::Ref<::engine::filters::FragmentFilter> result;
  auto map = filterObjects.as<host::PlainObject>();
  if (!map) return result;
  // Each known name replaces the result before it, so of several filters the last in key order is
  // returned. Unknown names are passed over.
  for (const std::string& key : map->keys()) {
    auto props = map->get(key).as<host::PlainObject>();
    const host::PlainObject* p = props.get();
    if (key == GLOW) {
      auto f = blurOf(p);
      colourBelow(*f, p);
      result = f;
    } else if (key == DROP_SHADOW) {
      auto f = blurOf(p);
      double angle = numberOf(p, "angle", 0);
      double distance = numberOf(p, "distance", 0);
      // Turns angle and distance into an offset, with the angle in radians: angle 0 and distance 4
      // move the shadow by 4 in x and 0 in y.
      f->setOffsetX(std::cos(angle) * distance);
      f->setOffsetY(std::sin(angle) * distance);
      colourBelow(*f, p);
      result = f;
    } else if (key == BLUR) {
      result = blurOf(p);
    }
  }
  return result;
}

host::Ref<host::Array> SymFilter::createTextFieldFilter(const host::Value& filterObjects) {
  auto map = filterObjects.as<host::PlainObject>();
  if (!map) return nullptr;
  auto list = host::make<host::Array>();
  for (const std::string& key : map->keys()) {
    // Only the host filters the text rasteriser draws; package data names no other class.
    host::Ref<host::filters::BitmapFilter> f;
    if (key == GLOW) {
      f = host::make<host::filters::GlowFilter>();
    } else if (key == DROP_SHADOW) {
      f = host::make<host::filters::DropShadowFilter>();
    } else {
      host::trace("SymFilter: text filter \"" + key + "\" is not a known filter; skipped");
      continue;
    }
    setPropertys(*f, map->get(key));
    list->push(host::Value(f));
  }
  // An empty list becomes null, so callers have one value to test for no filters.
  if (list->length() == 0) return nullptr;
  return list;
}

// Keys that the filter's class does not declare, or declares read-only, are skipped silently. A
// setter that throws a host Error is traced and the remaining keys are still applied; a value that
// is not a plain object leaves the filter as constructed.
void SymFilter::setPropertys(host::Object& filter, const host::Value& propertys) {
  auto map = propertys.as<host::PlainObject>();
  if (!map) return;
  for (const std::string& key : map->keys()) {
    const host::Property* property = filter.classInfo().findProperty(key);
    if (!property || property->readOnly()) continue;
    try {
      property->set(filter, map->get(key));
    } catch (const host::Error& e) {
      host::trace("SymFilter: property \"" + key + "\" not set: " + e.message());
    }
  }
}

}  // namespace tovan::engine::sym::filter
