// The part the component classes share over their UI control: the name is the display
// object's, and the editable properties are read and written through the control's property
// table under the keys the class lists (EditableProperties.h), trace lines naming the symbol
// the component was built from.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "tovan/engine/sym/components/EditableProperties.h"
#include "tovan/engine/sym/components/ISymComponent.h"

namespace tovan::engine::sym::components {

template <class Control>
class SymComponentControl : public Control, public ISymComponent {
 public:
  const std::string& name() const override { return Control::name(); }
  void setName(std::string value) override { Control::setName(std::move(value)); }
  // A new map each time, with the keys of editableKeys() in their order.
  host::Value editableProperties() const override {
    return host::Value(readEditableProperties(*this, editableKeys()));
  }
  void setEditableProperties(const host::Value& value) override {
    writeEditableProperties(*this, _symbol, value);
  }

 protected:
  virtual std::span<const std::string_view> editableKeys() const = 0;

  std::string _symbol;  // the symbol's name, set by initialization
};

}  // namespace tovan::engine::sym::components
