// A state-and-selection selector whose values describe display objects (a texture, a colour,
// slice textures) and which builds or reuses the display object to show. Builders are keyed
// by the value's exact class: a derived class matches only when registered itself, so a
// SubTexture is not taken for a Texture. Numbers (colours) have the class `colorType()`.
//
// updateValue has the shape of a button's skin and icon functions: (target, state, old
// display object) -> display object; the old object is reused when its exact class is the one
// the builder makes.
//
// Ownership: values are held, never copied or disposed; returned display objects belong to the
// caller that shows them.
#pragma once

#include <vector>

#include "engine/display/DisplayObject.h"
#include "host/core/PlainObject.h"
#include "widgets/skins/StateWithToggleValueSelector.h"

namespace widgets::textures {
class Scale9Textures;
class Scale3Textures;
}  // namespace widgets::textures

namespace widgets::skins {

class SmartDisplayObjectStateValueSelector : public StateWithToggleValueSelector {
 public:
  // Registers the builders of Texture, ConcreteTexture, SubTexture, Scale9Textures,
  // Scale3Textures and colours.
  SmartDisplayObjectStateValueSelector();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The class of number values in the builder table.
  static const host::ClassInfo& colorType();
  // The exact class of a value: its object's class, colorType() for numbers, null otherwise.
  static const host::ClassInfo* valueType(const host::Value& value);

  // ArgumentError "Handler for value type [class Name] has not been set." for a value whose
  // class has no builder; null is stored without a test.
  void setValueForState(const host::Value& value, const std::string& state,
                        bool isSelected = false) override;
  // The selected value built into a display object (null for none); ArgumentError
  // "Invalid value: " and the value's text when no builder fits it.
  host::Value updateValue(host::Object* target, const std::string& state,
                          const host::Value& oldValue = nullptr) override;

  // Properties set by name on every returned object, in order; made empty on first read.
  virtual host::PlainObject* displayObjectProperties() const;
  virtual void setDisplayObjectProperties(const host::Ref<host::PlainObject>& value);

  // A builder: (value, old display object) -> display object.
  virtual void setValueTypeHandler(const host::ClassInfo& type, const host::Function& builder);
  virtual host::Function getValueTypeHandler(const host::ClassInfo& type) const;
  virtual void clearValueTypeHandler(const host::ClassInfo& type);

  static host::Ref<engine::display::DisplayObject> textureValueTypeHandler(
      const host::Value& value, engine::display::DisplayObject* oldDisplayObject);
  static host::Ref<engine::display::DisplayObject> scale9TextureValueTypeHandler(
      const host::Value& value, engine::display::DisplayObject* oldDisplayObject);
  static host::Ref<engine::display::DisplayObject> scale3TextureValueTypeHandler(
      const host::Value& value, engine::display::DisplayObject* oldDisplayObject);
  static host::Ref<engine::display::DisplayObject> uintValueTypeHandler(
      const host::Value& value, engine::display::DisplayObject* oldDisplayObject);

 protected:
  // The builder of the value's exact class, or an empty function.
  virtual host::Function valueToValueTypeHandler(const host::Value& value) const;

 private:
  std::vector<std::pair<const host::ClassInfo*, host::Function>> _handlers;
  mutable host::Ref<host::PlainObject> _displayObjectProperties;
};

}  // namespace widgets::skins
