/*
 * Converts one keyframe from parsed JSON and back to a JSON object or XML. Reading runs from
 * fromJSON through extractField and extractFields to setField, which matches a name to a member
 * and converts the value; optional keys that are absent keep the defaults declared in the class.
 * Writing leaves out values equal to those defaults, so the defaults, the reader and both writers
 * must change together.
 */
#include "reel/mold/KeyframeMold.h"

#include <cmath>

#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/Math.h"
#include "reel/mold/XmlText.h"
#include "reel/mold/require.h"

namespace reel::mold {

const host::ClassInfo& KeyframeMold::staticClassInfo() {
  static const host::ClassInfo info("reel.mold::KeyframeMold", &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& KeyframeMold::classInfo() const { return staticClassInfo(); }

// Adding the same amount to both skews turns the symbol while the angle between its axes stays as
// it was.
void KeyframeMold::rotate(double delta) {
  skewX += delta;
  skewY += delta;
}

double KeyframeMold::round(double n, int32_t places) {
  // With 4 places shift is 10000, so 1.23456 becomes 12345.6, then 12346, then 1.2346. places must
  // lie between 0 and 9: a negative one makes shift 0, and 10 to the 10th does not fit an int32_t.
  const int32_t shift = host::Value(std::pow(10.0, places)).toInt32();
  return host::Math::round(n * shift) / shift;
}

bool KeyframeMold::setField(std::string_view field, const host::Value& v) {
  struct NumberField {
    std::string_view name;
    double KeyframeMold::*member;
  };
  // Pointers to members let one loop store every field of type double. A new one needs a row here
  // before it can be set by name.
  static constexpr NumberField kNumbers[] = {
      {"x", &KeyframeMold::x},           {"y", &KeyframeMold::y},
      {"scaleX", &KeyframeMold::scaleX}, {"scaleY", &KeyframeMold::scaleY},
      {"skewX", &KeyframeMold::skewX},   {"skewY", &KeyframeMold::skewY},
      {"pivotX", &KeyframeMold::pivotX}, {"pivotY", &KeyframeMold::pivotY},
      {"alpha", &KeyframeMold::alpha},   {"ease", &KeyframeMold::ease},
  };
  for (const NumberField& f : kNumbers) {
    if (f.name == field) {
      this->*f.member = v.toNumber();
      return true;
    }
  }
  if (field == "index") {
    index = v.toInt32();
  } else if (field == "duration") {
    duration = v.toInt32();
  } else if (field == "ref") {
    ref = textOf(v);
  } else if (field == "label") {
    label = textOf(v);
  } else if (field == "visible") {
    visible = v.toBoolean();
  } else if (field == "tweened") {
    tweened = v.toBoolean();
  } else {
    // extractField and extractFields do not look at this result, so the names passed to them must
    // match the ones here exactly.
    return false;
  }
  return true;
}

void KeyframeMold::extractField(const host::Value& o, KeyframeMold& destObj,
                                std::string_view field) {
  const host::Value v = keyOf(o, field);
  if (!v.isUndefined()) destObj.setField(field, v);
}

void KeyframeMold::extractFields(const host::Value& o, KeyframeMold& destObj,
                                 std::string_view source, std::string_view dest1,
                                 std::string_view dest2) {
  const host::Value v = keyOf(o, source);
  // Leaves both members as they were, so a new keyframe read without "scale" keeps 1 and 1.
  if (v.isUndefined()) return;
  destObj.setField(dest1, elementOf(v, 0));
  destObj.setField(dest2, elementOf(v, 1));
}

host::Ref<KeyframeMold> KeyframeMold::fromJSON(const host::Value& o) {
  auto kf = host::make<KeyframeMold>();
  // index and duration go through require; the keys after them may be absent.
  kf->index = require(o, "index").toInt32();
  kf->duration = require(o, "duration").toInt32();
  extractField(o, *kf, "ref");
  // JSON packs two values under one key: a "loc" of [12, 30] sets x to 12 and y to 30.
  extractFields(o, *kf, "loc", "x", "y");
  extractFields(o, *kf, "scale", "scaleX", "scaleY");
  extractFields(o, *kf, "skew", "skewX", "skewY");
  extractFields(o, *kf, "pivot", "pivotX", "pivotY");
  for (std::string_view field : {"alpha", "visible", "ease", "tweened", "label"})
    extractField(o, *kf, field);
  return kf;
}

host::Ref<host::PlainObject> KeyframeMold::toJSON(const host::Value&) const {
  auto o = host::make<host::PlainObject>();
  o->set("index", index);
  o->set("duration", duration);
  // Placement has a meaning only with a symbol, so without a ref it is dropped even where members
  // differ from their defaults, and reading the result back gives the defaults.
  if (ref) {
    o->set("ref", *ref);
    auto pair = [](double a, double b) { return host::Array::of({round(a), round(b)}); };
    // One value off its default writes the pair, since the reader takes both from one array. The
    // test looks at the unrounded number: x = 0.00001 with y = 0 still writes "loc", as [0, 0].
    if (x != 0 || y != 0) o->set("loc", pair(x, y));
    if (scaleX != 1 || scaleY != 1) o->set("scale", pair(scaleX, scaleY));
    if (skewX != 0 || skewY != 0) o->set("skew", pair(skewX, skewY));
    if (pivotX != 0 || pivotY != 0) o->set("pivot", pair(pivotX, pivotY));
    if (alpha != 1) o->set("alpha", round(alpha));
    if (!visible) o->set("visible", false);
    if (!tweened) o->set("tweened", false);
    if (ease != 0) o->set("ease", round(ease));
  }
  // Outside the ref block because a keyframe without a symbol can still carry a label.
  if (label) o->set("label", *label);
  return o;
}

void KeyframeMold::appendXml(std::string& out) const {
  using namespace xmltext;
  out += "<kf";
  // The XML form carries no index, unlike the JSON form.
  attribute(out, "duration", number(duration));
  if (ref) {
    attribute(out, "ref", *ref);
    // These tests mirror the ones in toJSON, with the same defaults and the same rounding, so both
    // formats leave out the same fields.
    if (x != 0 || y != 0) attribute(out, "loc", numbers({round(x), round(y)}));
    if (scaleX != 1 || scaleY != 1)
      attribute(out, "scale", numbers({round(scaleX), round(scaleY)}));
    if (skewX != 0 || skewY != 0) attribute(out, "skew", numbers({round(skewX), round(skewY)}));
    if (pivotX != 0 || pivotY != 0)
      attribute(out, "pivot", numbers({round(pivotX), round(pivotY)}));
    if (alpha != 1) attribute(out, "alpha", number(round(alpha)));
    // Written only when false, because true is the default; the same goes for tweened.
    if (!visible) attribute(out, "visible", "false");
    if (!tweened) attribute(out, "tweened", "false");
    if (ease != 0) attribute(out, "ease", number(round(ease)));
  }
  // As in toJSON, the label is written with or without a ref.
  if (label) attribute(out, "label", *label);
  out += "/>";
}

host::Ref<host::XML> KeyframeMold::toXML() const {
  std::string text;
  appendXml(text);
  return host::XML::parse(text);
}

}  // namespace reel::mold
