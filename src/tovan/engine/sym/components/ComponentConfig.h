// The registry of component classes: a symbol-name prefix to the UI control class that a
// component symbol whose name begins with it becomes. Four come registered:
// "comp_widgets_button", "comp_widgets_check", "comp_widgets_input" and
// "comp_widgets_progressbar". Package data picks a class only through these prefixes; the
// classes themselves are registered by code.
//
// The single registry is made on first use and lives for the run (resetForTests puts it
// back). Prefixes added or removed affect only components built afterwards.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/ClassInfo.h"
#include "host/core/Object.h"

namespace tovan::engine::sym::components {

class ComponentConfig : public host::Object {
 public:
  ComponentConfig();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  static ComponentConfig& getInstance();
  // The class operations: the same operations of getInstance().
  static const host::ClassInfo* currentGetComponentClass(std::string_view classKey);
  static void currentAddComponentClass(std::string_view compName, const host::ClassInfo& compClass);
  static void currentRemoveComponentClass(std::string_view compName);
  static void resetForTests();

  // The class of the first registered prefix, in registration order, that the key begins
  // with; null when none does.
  const host::ClassInfo* getComponentClass(std::string_view classKey) const;
  // Replaces the class of a prefix already registered, keeping its place.
  void addComponentClass(std::string_view compName, const host::ClassInfo& compClass);
  void removeComponentClass(std::string_view compName);

 private:
  std::vector<std::pair<std::string, const host::ClassInfo*>> componentClass;
};

}  // namespace tovan::engine::sym::components
