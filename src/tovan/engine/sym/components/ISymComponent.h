// A UI control built from a component symbol: it takes its skins from the content sprite
// the package builds and the editable properties of the placing record.
#pragma once

#include <string>

#include "host/core/Object.h"
#include "host/core/Value.h"

namespace tovan::engine::sym::display {
class SymSprite;
}

namespace tovan::engine::sym::components {

class ISymComponent : public virtual host::Object {
 public:
  virtual const std::string& name() const = 0;
  virtual void setName(std::string value) = 0;
  // Takes the skins and texts it needs from the content sprite.
  virtual void initialization(const host::Ref<display::SymSprite>& content) = 0;
  // A map of property name to value.
  virtual host::Value editableProperties() const = 0;
  virtual void setEditableProperties(const host::Value& value) = 0;
};

}  // namespace tovan::engine::sym::components
