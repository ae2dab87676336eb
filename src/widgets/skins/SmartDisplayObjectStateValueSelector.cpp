/*
 * Turns the value chosen for a control's state into a display object. A value's runtime type picks
 * a builder from a small table: textures give images, the scale-3 and scale-9 texture sets give
 * their own image kinds, and numbers give coloured quads. The base selector picks the value, the
 * builder makes an object or reuses the old one, and the shared display properties are then
 * written onto the result. The table is consulted both when a value is stored and when it is used,
 * so builders must be registered before the values that need them.
 */
#include "widgets/skins/SmartDisplayObjectStateValueSelector.h"

#include <algorithm>
#include <typeinfo>

#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/textures/ConcreteTexture.h"
#include "engine/textures/SubTexture.h"
#include "host/core/Error.h"
#include "widgets/display/Scale3Image.h"
#include "widgets/display/Scale9Image.h"
#include "widgets/textures/Scale3Textures.h"
#include "widgets/textures/Scale9Textures.h"

namespace widgets::skins {

using engine::display::DisplayObject;
using host::Ref;
using host::Value;
using Self = SmartDisplayObjectStateValueSelector;

SmartDisplayObjectStateValueSelector::SmartDisplayObjectStateValueSelector() {
  // Lookup compares exact classes and does not walk up to a base class, so the concrete texture
  // classes need entries of their own beside Texture. Another texture subclass would have to be
  // registered separately.
  setValueTypeHandler(engine::textures::Texture::staticClassInfo(),
                      host::Function(&Self::textureValueTypeHandler));
  setValueTypeHandler(engine::textures::ConcreteTexture::staticClassInfo(),
                      host::Function(&Self::textureValueTypeHandler));
  setValueTypeHandler(engine::textures::SubTexture::staticClassInfo(),
                      host::Function(&Self::textureValueTypeHandler));
  setValueTypeHandler(textures::Scale9Textures::staticClassInfo(),
                      host::Function(&Self::scale9TextureValueTypeHandler));
  setValueTypeHandler(textures::Scale3Textures::staticClassInfo(),
                      host::Function(&Self::scale3TextureValueTypeHandler));
  setValueTypeHandler(colorType(), host::Function(&Self::uintValueTypeHandler));
}

const host::ClassInfo& Self::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.skins::SmartDisplayObjectStateValueSelector",
      &StateWithToggleValueSelector::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        t.add("displayObjectProperties", &Self::displayObjectProperties,
              &Self::setDisplayObjectProperties);
      },
      &host::makeInstance<Self>);
  return info;
}
const host::ClassInfo& Self::classInfo() const { return staticClassInfo(); }

const host::ClassInfo& Self::colorType() {
  // Numbers have no class object, so this description stands in as their key. Only its address
  // matters to the lookup, hence the single static instance.
  static const host::ClassInfo info("uint", nullptr);
  return info;
}

const host::ClassInfo* Self::valueType(const Value& value) {
  // Every number maps to the colour key, whatever its value. Null is returned for what is neither
  // a number nor an object, and the callers treat that as having no handler.
  if (value.isNumber()) return &colorType();
  if (host::Object* object = value.objectPointer()) return &object->classInfo();
  return nullptr;
}

namespace {
std::string typeText(const Value& value) {
  if (const host::ClassInfo* type = Self::valueType(value))
    return "[class " + std::string(type->name()) + "]";
  return "[class " + value.className() + "]";
}
}  // namespace

void Self::setValueForState(const Value& value, const std::string& state, bool isSelected) {
  // Null and undefined skip the check, since they mean that the state has no skin. Any other value
  // without a builder is refused here, before the base class stores it.
  if (!value.isNullish() && !valueToValueTypeHandler(value)) {
    throw host::ArgumentError("Handler for value type " + typeText(value) + " has not been set.");
  }
  StateWithToggleValueSelector::setValueForState(value, state, isSelected);
}

Value Self::updateValue(host::Object* target, const std::string& state, const Value& oldValue) {
  const Value value = StateWithToggleValueSelector::updateValue(target, state);
  if (value.isNullish()) return nullptr;
  const host::Function builder = valueToValueTypeHandler(value);
  // A value accepted earlier can still lack a builder now, because its handler may have been
  // cleared or replaced by an empty function since.
  if (!builder) throw host::ArgumentError("Invalid value: " + value.toString());
  const Value built = builder(value, oldValue);
  // The properties are written on every update, to reused objects as well as new ones, and after
  // the builder has run. A width given here therefore overrides the size the builder set.
  if (host::Object* object = built.objectPointer(); object && _displayObjectProperties) {
    for (const std::string& name : _displayObjectProperties->dynamicKeys())
      object->setProperty(name, *_displayObjectProperties->findDynamic(name));
  }
  return built;
}

host::PlainObject* Self::displayObjectProperties() const {
  // Created on first access, even through this const getter, so callers can add properties without
  // a null check. After null has been set, the next read makes a fresh empty object.
  if (!_displayObjectProperties) _displayObjectProperties = host::make<host::PlainObject>();
  return _displayObjectProperties.get();
}

void Self::setDisplayObjectProperties(const Ref<host::PlainObject>& value) {
  _displayObjectProperties = value;
}

void Self::setValueTypeHandler(const host::ClassInfo& type, const host::Function& builder) {
  for (auto& entry : _handlers) {
    // Replacing in place keeps at most one entry per class, which lets the lookup stop at its
    // first match.
    if (entry.first == &type) {
      entry.second = builder;
      return;
    }
  }
  _handlers.emplace_back(&type, builder);
}

host::Function Self::getValueTypeHandler(const host::ClassInfo& type) const {
  for (const auto& entry : _handlers) {
    if (entry.first == &type) return entry.second;
  }
  return {};
}

void Self::clearValueTypeHandler(const host::ClassInfo& type) {
  // Values already stored for this type are left in place. Unless a new handler is set,
  // updateValue throws when it next meets one of them.
  std::erase_if(_handlers, [&type](const auto& entry) { return entry.first == &type; });
}

host::Function Self::valueToValueTypeHandler(const Value& value) const {
  const host::ClassInfo* type = valueType(value);
  return type ? getValueTypeHandler(*type) : host::Function();
}

// ---- the builders: reuse only an old object of exactly the class they make

Ref<DisplayObject> Self::textureValueTypeHandler(const Value& value, DisplayObject* old) {
  Ref<engine::textures::Texture> texture = value.as<engine::textures::Texture>();
  // The exact type is compared because an Image subclass may carry state or behaviour that a plain
  // image should not inherit. A null old object is tested first, as typeid on a dereferenced null
  // pointer throws.
  if (old && typeid(*old) == typeid(engine::display::Image)) {
    auto* image = static_cast<engine::display::Image*>(old);
    image->setTexture(texture);
    // The new texture may differ in size from the last one, so the reused image is measured again
    // instead of keeping its old dimensions.
    image->readjustSize();
    return Ref<DisplayObject>(image);
  }
  return host::make<engine::display::Image>(texture);
}

Ref<DisplayObject> Self::scale9TextureValueTypeHandler(const Value& value, DisplayObject* old) {
  Ref<textures::Scale9Textures> textures = value.as<textures::Scale9Textures>();
  if (old && typeid(*old) == typeid(display::Scale9Image)) {
    auto* image = static_cast<display::Scale9Image*>(old);
    image->setTextures(textures);
    image->readjustSize();
    return Ref<DisplayObject>(image);
  }
  return host::make<display::Scale9Image>(textures, 1);
}

Ref<DisplayObject> Self::scale3TextureValueTypeHandler(const Value& value, DisplayObject* old) {
  Ref<textures::Scale3Textures> textures = value.as<textures::Scale3Textures>();
  if (old && typeid(*old) == typeid(display::Scale3Image)) {
    auto* image = static_cast<display::Scale3Image*>(old);
    image->setTextures(textures);
    image->readjustSize();
    return Ref<DisplayObject>(image);
  }
  return host::make<display::Scale3Image>(textures, 1);
}

Ref<DisplayObject> Self::uintValueTypeHandler(const Value& value, DisplayObject* old) {
  Ref<engine::display::Quad> quad;
  // A reused quad gets only a new colour and keeps its present size, while a new one starts at 1
  // by 1 and takes its real size from elsewhere, such as the display properties.
  if (old && typeid(*old) == typeid(engine::display::Quad))
    quad = Ref<engine::display::Quad>(static_cast<engine::display::Quad*>(old));
  else
    quad = host::make<engine::display::Quad>(1, 1, value.toUint32(), true);
  quad->setColor(value.toUint32());
  return quad;
}

}  // namespace widgets::skins
