/*
 * Tweens a display object's colour by comparing its present colour transform with an end
 * transform. Each onInitTween builds that end in its own way and sets _ignoreAlpha, then init
 * makes a record for each member that differs. The records write into the shared _ct, and
 * setChangeFactor hands _ct back to the object's transform after they have run.
 */
#include "com/tweenkit/plugins/TintPlugin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "com/tweenkit/BasicTween.h"

namespace com::tweenkit::plugins {

using core::PropTween;
using host::geom::ColorTransform;

namespace {

// Names of the members init compares; they are used both to read the values and as the records'
// property names.
constexpr std::array<std::string_view, 8> kProps = {
    "redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
    "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};

}  // namespace

const host::ClassInfo& TintPlugin::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.plugins::TintPlugin",
                                    &TweenPlugin::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<TintPlugin>);
  return info;
}
const host::ClassInfo& TintPlugin::classInfo() const { return staticClassInfo(); }

TintPlugin::TintPlugin() {
  propName = "tint";
  overwriteProps = {"tint"};
}

bool TintPlugin::onInitTween(const host::Value& target, const host::Value& value,
                             BasicTween& tween) {
  const auto object = target.as<host::display::DisplayObject>();
  if (!object) return false;
  // Left as created when the tint is being removed, so the records lead back to an untinted
  // transform.
  auto end = host::make<ColorTransform>();
  if (!value.isNullish() && !host::looseEquals(tween.vars->get("removeTint"), host::Value(true))) {
    end->setColor(value.toUint32());
  }
  // A tint does not own the alpha, so each render takes it afresh from the object.
  _ignoreAlpha = true;
  init(*object, *end);
  return true;
}

void TintPlugin::init(host::display::DisplayObject& target, const ColorTransform& end) {
  _transform = target.transform();
  _ct = _transform->colorTransform();
  for (size_t i = kProps.size(); i-- > 0;) {
    const host::Value from = _ct->getProperty(kProps[i]);
    const host::Value to = end.getProperty(kProps[i]);
    if (!host::looseEquals(from, to)) {
      // All records carry the name "tint", whichever member they write, so killProps drops them
      // together when its lookup has that name.
      _tweens.push_back(host::make<PropTween>(host::Value(_ct), std::string(kProps[i]),
                                              from.toNumber(), to.toNumber() - from.toNumber(),
                                              "tint", false));
    }
  }
}

void TintPlugin::setChangeFactor(double n) {
  updateTweens(n);
  // This must follow updateTweens, which may have written alpha members, and come before the
  // transform is handed over. Otherwise the alpha held in _ct since init would undo what another
  // tween has done to it.
  if (_ignoreAlpha) {
    const host::Ref<ColorTransform> current = _transform->colorTransform();
    _ct->setAlphaMultiplier(current->alphaMultiplier());
    _ct->setAlphaOffset(current->alphaOffset());
  }
  _transform->setColorTransform(_ct);
}

const host::ClassInfo& RemoveTintPlugin::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.plugins::RemoveTintPlugin",
                                    &TintPlugin::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<RemoveTintPlugin>);
  return info;
}
const host::ClassInfo& RemoveTintPlugin::classInfo() const { return staticClassInfo(); }

// The inherited onInitTween sees "removeTint" in the tween's options and, when it is true, skips
// setColor.
RemoveTintPlugin::RemoveTintPlugin() { propName = "removeTint"; }

const host::ClassInfo& ColorTransformPlugin::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.plugins::ColorTransformPlugin",
                                    &TintPlugin::staticClassInfo(), host::ClassKind::Sealed,
                                    nullptr, &host::makeInstance<ColorTransformPlugin>);
  return info;
}
const host::ClassInfo& ColorTransformPlugin::classInfo() const { return staticClassInfo(); }

ColorTransformPlugin::ColorTransformPlugin() { propName = "colorTransform"; }

bool ColorTransformPlugin::onInitTween(const host::Value& target, const host::Value& value,
                                       BasicTween& tween) {
  const auto object = target.as<host::display::DisplayObject>();
  if (!object) return false;
  // Starting from the current transform means that members the map does not name keep their values
  // and need no record.
  const host::Ref<ColorTransform> end = object->transform()->colorTransform();
  const auto map = value.as<host::PlainObject>();
  if (map) {
    for (const std::string& p : map->keys()) {
      const host::Value v = map->get(p);
      if (p == "tint" || p == "color") {
        // A null colour is skipped, leaving the offsets and multipliers as they are.
        if (!v.isNullish()) end->setColor(static_cast<uint32_t>(host::toInt32(v.toNumber())));
      } else if (p != "tintAmount" && p != "exposure" && p != "brightness") {
        end->setProperty(p, v);
      }
    }
  }
  // NaN marks a shortcut as not given. The shortcuts run after the loop, so they act on the
  // finished end transform whatever the order of the keys.
  const auto number = [&map](std::string_view key) {
    return map ? map->get(key).toNumber() : std::nan("");
  };
  const double tintAmount = number("tintAmount");
  const double exposure = number("exposure");
  const double brightness = number("brightness");
  // Only one shortcut applies: tintAmount comes before exposure, and exposure before brightness.
  if (!std::isnan(tintAmount)) {
    // The ratio needs the old multipliers, so it is worked out before they are replaced. With
    // multipliers of 0, a red offset of 255 and a tintAmount of 0.4, the ratio is 0.4, the offset
    // becomes 102 and the multipliers 0.6.
    const double ratio =
        tintAmount /
        (1 - ((end->redMultiplier() + end->greenMultiplier() + end->blueMultiplier()) / 3));
    end->setRedOffset(end->redOffset() * ratio);
    end->setGreenOffset(end->greenOffset() * ratio);
    end->setBlueOffset(end->blueOffset() * ratio);
    end->setRedMultiplier(1 - tintAmount);
    end->setGreenMultiplier(1 - tintAmount);
    end->setBlueMultiplier(1 - tintAmount);
  } else if (!std::isnan(exposure)) {
    // An exposure of 1 adds nothing, 1.5 adds 127.5 to each channel and 0 takes away 255.
    const double offset = 255 * (exposure - 1);
    end->setRedOffset(offset);
    end->setGreenOffset(offset);
    end->setBlueOffset(offset);
    end->setRedMultiplier(1);
    end->setGreenMultiplier(1);
    end->setBlueMultiplier(1);
  } else if (!std::isnan(brightness)) {
    // A brightness of 1 is neutral. At 0.5 the offset is 0 and the multiplier 0.5, which darkens;
    // at 1.5 the offset is 127.5 with the same multiplier, which moves the colour towards white.
    const double offset = std::max(0.0, (brightness - 1) * 255);
    const double multiplier = 1 - std::abs(brightness - 1);
    end->setRedOffset(offset);
    end->setGreenOffset(offset);
    end->setBlueOffset(offset);
    end->setRedMultiplier(multiplier);
    end->setGreenMultiplier(multiplier);
    end->setBlueMultiplier(multiplier);
  }
  // Alpha is left alone only when the tween also has an "alpha" option and the map does not set
  // alphaMultiplier itself.
  _ignoreAlpha =
      !tween.vars->get("alpha").isNullish() && (!map || map->get("alphaMultiplier").isNullish());
  init(*object, *end);
  return true;
}

}  // namespace com::tweenkit::plugins
