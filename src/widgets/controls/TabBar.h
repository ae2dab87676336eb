// A bar of toggle buttons (tabs), one per item of a list collection, of which exactly one is
// selected through a toggle group, laid out in a row or a column by a layout the bar owns.
// When the collection changes the tabs are rebuilt at the next validation, reusing the tab
// objects, and the selection stays on the same item where it can; "change" reports a new
// selected index.
//
// Ownership: the bar owns its tabs, its group and its layout; the collection stays the
// caller's (the bar stops listening to it when disposed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Function.h"
#include "widgets/controls/ToggleButton.h"
#include "widgets/core/PropertyProxy.h"
#include "widgets/core/ToggleGroup.h"
#include "widgets/core/WidgetControl.h"
#include "widgets/data/ListCollection.h"
#include "widgets/layout/HorizontalLayout.h"
#include "widgets/layout/VerticalLayout.h"

namespace widgets::controls {

class TabBar : public core::WidgetControl {
 public:
  static constexpr const char* INVALIDATION_FLAG_TAB_FACTORY = "tabFactory";
  static constexpr const char* DIRECTION_HORIZONTAL = "horizontal";
  static constexpr const char* DIRECTION_VERTICAL = "vertical";
  static constexpr const char* HORIZONTAL_ALIGN_LEFT = "left";
  static constexpr const char* HORIZONTAL_ALIGN_CENTER = "center";
  static constexpr const char* HORIZONTAL_ALIGN_RIGHT = "right";
  static constexpr const char* HORIZONTAL_ALIGN_JUSTIFY = "justify";
  static constexpr const char* VERTICAL_ALIGN_TOP = "top";
  static constexpr const char* VERTICAL_ALIGN_MIDDLE = "middle";
  static constexpr const char* VERTICAL_ALIGN_BOTTOM = "bottom";
  static constexpr const char* VERTICAL_ALIGN_JUSTIFY = "justify";
  static constexpr const char* DEFAULT_CHILD_NAME_TAB = "widgets-tab-bar-tab";
  static constexpr int32_t NOT_PENDING_INDEX = -2;
  // The item fields copied onto a tab by the default initializer, in order.
  static const std::vector<std::string>& DEFAULT_TAB_FIELDS();

  static host::Ref<skins::IStyleProvider> globalStyleProvider;

  TabBar();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // A new toggle button.
  static host::Ref<ToggleButton> defaultTabFactory();

  virtual data::ListCollection* dataProvider() const { return _dataProvider.get(); }
  virtual void setDataProvider(const host::Ref<data::ListCollection>& value);
  virtual const std::string& direction() const { return _direction; }
  virtual void setDirection(const std::string& value);
  virtual const std::string& horizontalAlign() const { return _horizontalAlign; }
  virtual void setHorizontalAlign(const std::string& value);
  virtual const std::string& verticalAlign() const { return _verticalAlign; }
  virtual void setVerticalAlign(const std::string& value);
  virtual bool distributeTabSizes() const { return _distributeTabSizes; }
  virtual void setDistributeTabSizes(bool value);
  virtual double gap() const { return _gap; }
  virtual void setGap(double value);
  virtual double firstGap() const { return _firstGap; }
  virtual void setFirstGap(double value);
  virtual double lastGap() const { return _lastGap; }
  virtual void setLastGap(double value);
  virtual double padding() const { return _paddingTop; }
  virtual void setPadding(double value);
  virtual double paddingTop() const { return _paddingTop; }
  virtual void setPaddingTop(double value);
  virtual double paddingRight() const { return _paddingRight; }
  virtual void setPaddingRight(double value);
  virtual double paddingBottom() const { return _paddingBottom; }
  virtual void setPaddingBottom(double value);
  virtual double paddingLeft() const { return _paddingLeft; }
  virtual void setPaddingLeft(double value);
  // Callbacks without arguments returning a ToggleButton.
  virtual const host::Function& tabFactory() const { return _tabFactory; }
  virtual void setTabFactory(const host::Function& value);
  virtual const host::Function& firstTabFactory() const { return _firstTabFactory; }
  virtual void setFirstTabFactory(const host::Function& value);
  virtual const host::Function& lastTabFactory() const { return _lastTabFactory; }
  virtual void setLastTabFactory(const host::Function& value);
  // (tab, item).
  virtual const host::Function& tabInitializer() const { return _tabInitializer; }
  virtual void setTabInitializer(const host::Function& value);
  // -1 while nothing is selected; a written index waits for the next validation.
  virtual int32_t selectedIndex() const;
  virtual void setSelectedIndex(int32_t value);
  virtual host::Value selectedItem() const;
  virtual void setSelectedItem(const host::Value& value);
  // Empty names: the default style names.
  virtual const std::string& customTabName() const { return _customTabName; }
  virtual void setCustomTabName(const std::string& value);
  virtual const std::string& customFirstTabName() const { return _customFirstTabName; }
  virtual void setCustomFirstTabName(const std::string& value);
  virtual const std::string& customLastTabName() const { return _customLastTabName; }
  virtual void setCustomLastTabName(const std::string& value);
  // Properties set by name on every tab; made empty on first read.
  virtual core::PropertyProxy* tabProperties() const;
  virtual void setTabProperties(const host::Value& value);

  void dispose() override;

  // internal:
  const std::vector<host::Ref<ToggleButton>>& tabs() const { return activeTabs; }
  core::ToggleGroup* group() const { return toggleGroup.get(); }
  static void resetForTests();

 protected:
  skins::IStyleProvider* defaultStyleProvider() const override { return globalStyleProvider.get(); }
  void initialize() override;
  void draw() override;
  virtual void commitSelection();
  virtual void commitEnabled();
  virtual void refreshTabStyles();
  virtual void refreshLayoutStyles();
  virtual void defaultTabInitializer(ToggleButton* tab, const host::Value& item);
  virtual void refreshTabs(bool isFactoryInvalid);
  virtual void clearInactiveTabs();
  virtual host::Ref<ToggleButton> createFirstTab(const host::Value& item);
  virtual host::Ref<ToggleButton> createLastTab(const host::Value& item);
  virtual host::Ref<ToggleButton> createTab(const host::Value& item);
  virtual void destroyTab(const host::Ref<ToggleButton>& tab);
  virtual void layoutTabs();
  virtual void childProperties_onChange(core::PropertyProxy* proxy, const std::string& name);
  virtual void toggleGroup_changeHandler(engine::events::Event* event);
  virtual void dataProvider_addItemHandler(engine::events::Event* event, int32_t index);
  virtual void dataProvider_removeItemHandler(engine::events::Event* event, int32_t index);
  virtual void dataProvider_resetHandler(engine::events::Event* event);
  virtual void dataProvider_replaceItemHandler(engine::events::Event* event, int32_t index);
  virtual void dataProvider_updateItemHandler(engine::events::Event* event, int32_t index);

  std::string tabName = DEFAULT_CHILD_NAME_TAB;
  std::string firstTabName = DEFAULT_CHILD_NAME_TAB;
  std::string lastTabName = DEFAULT_CHILD_NAME_TAB;
  host::Ref<core::ToggleGroup> toggleGroup;
  std::vector<host::Ref<ToggleButton>> activeTabs;
  std::vector<host::Ref<ToggleButton>> inactiveTabs;
  host::Ref<ToggleButton> activeFirstTab;
  host::Ref<ToggleButton> inactiveFirstTab;
  host::Ref<ToggleButton> activeLastTab;
  host::Ref<ToggleButton> inactiveLastTab;
  host::Ref<layout::HorizontalLayout> horizontalLayout;
  host::Ref<layout::VerticalLayout> verticalLayout;

 private:
  void listenToDataProvider(bool on);
  void setFactoryFunction(host::Function& field, const host::Function& value);
  void setFactoryName(std::string& field, const std::string& value);
  // Calls the factory and checks that it made a toggle button; names it and adds it on top.
  host::Ref<ToggleButton> makeTab(const host::Function& factory, const std::string& name);

  host::Ref<data::ListCollection> _dataProvider;
  std::string _direction = DIRECTION_HORIZONTAL;
  std::string _horizontalAlign = HORIZONTAL_ALIGN_JUSTIFY;
  std::string _verticalAlign = VERTICAL_ALIGN_JUSTIFY;
  bool _distributeTabSizes = true;
  double _gap = 0;
  double _firstGap;
  double _lastGap;
  double _paddingTop = 0;
  double _paddingRight = 0;
  double _paddingBottom = 0;
  double _paddingLeft = 0;
  host::Function _tabFactory;
  host::Function _firstTabFactory;
  host::Function _lastTabFactory;
  host::Function _tabInitializer;
  std::string _customTabName;
  std::string _customFirstTabName;
  std::string _customLastTabName;
  mutable host::Ref<core::PropertyProxy> _tabProperties;
  layout::ItemList _layoutItems;
  host::Ref<layout::ViewPortBounds> _viewPortBounds;
  host::Ref<layout::LayoutBoundsResult> _layoutResult;
  int32_t _pendingSelectedIndex = NOT_PENDING_INDEX;
  bool _ignoreSelectionChanges = false;
};

}  // namespace widgets::controls
