/*
 * Maps symbol-name prefixes to control classes through an ordered list in one shared registry. The
 * static current calls forward to that registry, which getInstance creates on demand. Lookup tests
 * prefixes while adding and removing compare whole names, so the order of registration decides
 * between overlapping prefixes.
 */
#include "tovan/engine/sym/components/ComponentConfig.h"

#include "tovan/engine/sym/components/widgets/WidgetButton.h"
#include "tovan/engine/sym/components/widgets/WidgetCheck.h"
#include "tovan/engine/sym/components/widgets/WidgetProgressBar.h"
#include "tovan/engine/sym/components/widgets/WidgetTextInput.h"

namespace tovan::engine::sym::components {

namespace {
// The slot is a function-local static, set up at first use, and holds null until getInstance fills
// it.
host::Ref<ComponentConfig>& instance() {
  static host::Ref<ComponentConfig> config;
  return config;
}
}  // namespace

ComponentConfig::ComponentConfig() {
  componentClass = {
      {"comp_widgets_button", &widgets::WidgetButton::staticClassInfo()},
      {"comp_widgets_check", &widgets::WidgetCheck::staticClassInfo()},
      {"comp_widgets_input", &widgets::WidgetTextInput::staticClassInfo()},
      {"comp_widgets_progressbar", &widgets::WidgetProgressBar::staticClassInfo()},
  };
}

const host::ClassInfo& ComponentConfig::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine.sym.components::ComponentConfig",
                                    &Object::staticClassInfo());
  return info;
}
const host::ClassInfo& ComponentConfig::classInfo() const { return staticClassInfo(); }

ComponentConfig& ComponentConfig::getInstance() {
  host::Ref<ComponentConfig>& config = instance();
  if (!config) config = host::make<ComponentConfig>();
  return *config;
}

const host::ClassInfo* ComponentConfig::currentGetComponentClass(std::string_view classKey) {
  return getInstance().getComponentClass(classKey);
}
void ComponentConfig::currentAddComponentClass(std::string_view compName,
                                               const host::ClassInfo& compClass) {
  getInstance().addComponentClass(compName, compClass);
}
void ComponentConfig::currentRemoveComponentClass(std::string_view compName) {
  getInstance().removeComponentClass(compName);
}
// The next getInstance builds a new registry with just the four built-in prefixes. References
// obtained earlier must not be used after this.
void ComponentConfig::resetForTests() { instance() = nullptr; }

const host::ClassInfo* ComponentConfig::getComponentClass(std::string_view classKey) const {
  for (const auto& [prefix, cls] : componentClass) {
    // "comp_widgets_button_ok" begins with "comp_widgets_button" and gives WidgetButton. A longer
    // prefix added later never wins over a shorter one registered before it, unless the shorter
    // one is removed first.
    if (classKey.starts_with(prefix)) return cls;
  }
  return nullptr;
}

// Only the address of the class info is stored, so it must outlive its entry; the static infos of
// the classes do.
void ComponentConfig::addComponentClass(std::string_view compName,
                                        const host::ClassInfo& compClass) {
  for (auto& [prefix, cls] : componentClass) {
    if (prefix == compName) {
      cls = &compClass;
      return;
    }
  }
  componentClass.emplace_back(compName, &compClass);
}

// Takes out the entry with exactly this prefix, and an unknown one changes nothing. Adding it
// again puts it at the end, behind prefixes it used to precede.
void ComponentConfig::removeComponentClass(std::string_view compName) {
  std::erase_if(componentClass, [compName](const auto& entry) { return entry.first == compName; });
}

}  // namespace tovan::engine::sym::components
