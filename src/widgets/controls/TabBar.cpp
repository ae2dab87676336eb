/*
 * Keeps one toggle button per item of a collection and one of them selected. Setters and
 * collection events only record changes and flag them; draw then rebuilds the tabs, styles them,
 * commits the selection, sets their enabled state and lays them out. The toggle group holds the
 * selection in force, while _pendingSelectedIndex holds a requested one until commitSelection
 * hands it over. Rebuilding reuses old tabs through the inactive lists and mutes the group's
 * events with _ignoreSelectionChanges. The group is made in initialize, which must come before the
 * first draw.
 */
#include "widgets/controls/TabBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/events/Event.h"
#include "host/core/Error.h"
#include "widgets/events/CollectionEventType.h"

namespace widgets::controls {

using engine::display::DisplayObject;
using events::CollectionEventType;
using host::Ref;
using host::Value;

host::Ref<skins::IStyleProvider> TabBar::globalStyleProvider;

// Names that are both fields of an item and properties of a tab; defaultTabInitializer copies them
// across one to one. The list is built on the first call, so it does not depend on the order of
// static initialization.
const std::vector<std::string>& TabBar::DEFAULT_TAB_FIELDS() {
  static const std::vector<std::string> fields = {"defaultIcon",       "upIcon",
                                                  "downIcon",          "hoverIcon",
                                                  "disabledIcon",      "defaultSelectedIcon",
                                                  "selectedUpIcon",    "selectedDownIcon",
                                                  "selectedHoverIcon", "selectedDisabledIcon"};
  return fields;
}

// The bounds and result objects are made once and reused by each layoutTabs call. The default
// factory is static, but the default initializer is a member and has to be bound to this bar.
TabBar::TabBar()
    : _firstGap(std::numeric_limits<double>::quiet_NaN()),
      _lastGap(std::numeric_limits<double>::quiet_NaN()),
      _tabFactory(&TabBar::defaultTabFactory),
      _viewPortBounds(host::make<layout::ViewPortBounds>()),
      _layoutResult(host::make<layout::LayoutBoundsResult>()) {
  _tabInitializer = host::Function(this, &TabBar::defaultTabInitializer);
}

// Built once, on the first call. The table lets the properties be read and set by name through the
// ordinary getters and setters.
const host::ClassInfo& TabBar::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.controls::TabBar", &WidgetControl::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        using T = TabBar;
        t.add("dataProvider", &T::dataProvider, &T::setDataProvider);
        t.add("direction", &T::direction, &T::setDirection);
        t.add("horizontalAlign", &T::horizontalAlign, &T::setHorizontalAlign);
        t.add("verticalAlign", &T::verticalAlign, &T::setVerticalAlign);
        t.add("distributeTabSizes", &T::distributeTabSizes, &T::setDistributeTabSizes);
        t.add("gap", &T::gap, &T::setGap);
        t.add("firstGap", &T::firstGap, &T::setFirstGap);
        t.add("lastGap", &T::lastGap, &T::setLastGap);
        t.add("padding", &T::padding, &T::setPadding);
        t.add("paddingTop", &T::paddingTop, &T::setPaddingTop);
        t.add("paddingRight", &T::paddingRight, &T::setPaddingRight);
        t.add("paddingBottom", &T::paddingBottom, &T::setPaddingBottom);
        t.add("paddingLeft", &T::paddingLeft, &T::setPaddingLeft);
        t.add("tabFactory", &T::tabFactory, &T::setTabFactory);
        t.add("firstTabFactory", &T::firstTabFactory, &T::setFirstTabFactory);
        t.add("lastTabFactory", &T::lastTabFactory, &T::setLastTabFactory);
        t.add("tabInitializer", &T::tabInitializer, &T::setTabInitializer);
        t.add("selectedIndex", &T::selectedIndex, &T::setSelectedIndex);
        t.add("selectedItem", &T::selectedItem, &T::setSelectedItem);
        t.add("customTabName", &T::customTabName, &T::setCustomTabName);
        t.add("customFirstTabName", &T::customFirstTabName, &T::setCustomFirstTabName);
        t.add("customLastTabName", &T::customLastTabName, &T::setCustomLastTabName);
        t.add("tabProperties", &T::tabProperties, &T::setTabProperties);
      },
      &host::makeInstance<TabBar>);
  return info;
}
const host::ClassInfo& TabBar::classInfo() const { return staticClassInfo(); }

void TabBar::resetForTests() { globalStyleProvider = nullptr; }

Ref<ToggleButton> TabBar::defaultTabFactory() { return host::make<ToggleButton>(); }

// ---- properties

void TabBar::listenToDataProvider(bool on) {
  if (!_dataProvider) return;
  // One table serves both adding and removing, so the two cannot drift apart. Removal depends on a
  // function built again from the same object and method matching the one that was added.
  const std::pair<const char*, host::Function> listeners[] = {
      {CollectionEventType::ADD_ITEM, host::Function(this, &TabBar::dataProvider_addItemHandler)},
      {CollectionEventType::REMOVE_ITEM,
       host::Function(this, &TabBar::dataProvider_removeItemHandler)},
      {CollectionEventType::REPLACE_ITEM,
       host::Function(this, &TabBar::dataProvider_replaceItemHandler)},
      {CollectionEventType::UPDATE_ITEM,
       host::Function(this, &TabBar::dataProvider_updateItemHandler)},
      {CollectionEventType::RESET, host::Function(this, &TabBar::dataProvider_resetHandler)}};
  for (const auto& [type, listener] : listeners) {
    if (on)
      _dataProvider->addEventListener(type, listener);
    else
      _dataProvider->removeEventListener(type, listener);
  }
}

void TabBar::setDataProvider(const Ref<data::ListCollection>& value) {
  if (_dataProvider == value) return;
  // Index and item are read before the collection is exchanged, because selectedItem looks the
  // item up in the current one.
  const int32_t oldIndex = selectedIndex();
  const Value oldItem = selectedItem();
  // Must run while the old collection is still in the field, since the helper works on whatever
  // the field holds.
  listenToDataProvider(false);
  _dataProvider = value;
  listenToDataProvider(true);
  // The former selection is not carried over: a filled collection starts at its first item, an
  // empty or null one has no selection.
  if (!_dataProvider || _dataProvider->length() == 0)
    setSelectedIndex(-1);
  else
    setSelectedIndex(0);
  // The same index showing another item is reported now; a new index when it is committed.
  if (selectedIndex() == oldIndex && !strictEquals(selectedItem(), oldItem))
    dispatchEventWith(engine::events::Event::CHANGE);
  invalidate(INVALIDATION_FLAG_DATA);
}

void TabBar::setDirection(const std::string& v) { setStyleString(_direction, v); }
void TabBar::setHorizontalAlign(const std::string& v) { setStyleString(_horizontalAlign, v); }
void TabBar::setVerticalAlign(const std::string& v) { setStyleString(_verticalAlign, v); }
void TabBar::setDistributeTabSizes(bool value) {
  if (_distributeTabSizes == value) return;
  _distributeTabSizes = value;
  invalidate(INVALIDATION_FLAG_STYLES);
}
void TabBar::setGap(double v) { setStyleNumber(_gap, v); }
void TabBar::setFirstGap(double v) { setStyleNumber(_firstGap, v); }
void TabBar::setLastGap(double v) { setStyleNumber(_lastGap, v); }
void TabBar::setPadding(double value) {
  setPaddingTop(value);
  setPaddingRight(value);
  setPaddingBottom(value);
  setPaddingLeft(value);
}
void TabBar::setPaddingTop(double v) { setStyleNumber(_paddingTop, v); }
void TabBar::setPaddingRight(double v) { setStyleNumber(_paddingRight, v); }
void TabBar::setPaddingBottom(double v) { setStyleNumber(_paddingBottom, v); }
void TabBar::setPaddingLeft(double v) { setStyleNumber(_paddingLeft, v); }

// The flag set here makes refreshTabs destroy the existing tabs rather than reuse them, so the new
// factory makes them all.
void TabBar::setFactoryFunction(host::Function& field, const host::Function& value) {
  if (field == value) return;
  field = value;
  invalidate(INVALIDATION_FLAG_TAB_FACTORY);
}
void TabBar::setTabFactory(const host::Function& v) { setFactoryFunction(_tabFactory, v); }
void TabBar::setFirstTabFactory(const host::Function& v) {
  setFactoryFunction(_firstTabFactory, v);
}
void TabBar::setLastTabFactory(const host::Function& v) { setFactoryFunction(_lastTabFactory, v); }

void TabBar::setTabInitializer(const host::Function& value) {
  if (_tabInitializer == value) return;
  _tabInitializer = value;
  // The data flag is enough: tabs are kept and go through the new initializer at the next draw.
  invalidate(INVALIDATION_FLAG_DATA);
}

// A name is added to a tab only when makeTab creates it, so existing tabs cannot take on a new one
// and are replaced.
void TabBar::setFactoryName(std::string& field, const std::string& value) {
  if (field == value) return;
  field = value;
  invalidate(INVALIDATION_FLAG_TAB_FACTORY);
}
void TabBar::setCustomTabName(const std::string& v) { setFactoryName(_customTabName, v); }
void TabBar::setCustomFirstTabName(const std::string& v) { setFactoryName(_customFirstTabName, v); }
void TabBar::setCustomLastTabName(const std::string& v) { setFactoryName(_customLastTabName, v); }

// Made on first use with the callback already attached, so writing to the returned proxy flags the
// styles. The bar keeps ownership.
core::PropertyProxy* TabBar::tabProperties() const {
  if (!_tabProperties) {
    auto self = const_cast<TabBar*>(this);
    _tabProperties =
        host::make<core::PropertyProxy>(host::Function(self, &TabBar::childProperties_onChange));
  }
  return _tabProperties.get();
}

void TabBar::setTabProperties(const Value& value) {
  const host::Function callback(this, &TabBar::childProperties_onChange);
  Ref<core::PropertyProxy> proxy = value.as<core::PropertyProxy>();
  if (!proxy) proxy = core::PropertyProxy::fromObject(value);
  // Compared after conversion, so passing the current proxy again changes nothing. Otherwise the
  // callback moves from the old proxy to the new, and the old one no longer affects this bar.
  if (_tabProperties == proxy) return;
  if (_tabProperties) _tabProperties->removeOnChangeCallback(callback);
  _tabProperties = proxy;
  _tabProperties->addOnChangeCallback(callback);
  invalidate(INVALIDATION_FLAG_STYLES);
}

void TabBar::childProperties_onChange(core::PropertyProxy*, const std::string&) {
  invalidate(INVALIDATION_FLAG_STYLES);
}

// ---- selection

int32_t TabBar::selectedIndex() const {
  // A waiting request wins, so a caller reads back what it just set even before the next draw.
  // Before initialize there is no group and the answer is -1 unless something is pending.
  if (_pendingSelectedIndex != NOT_PENDING_INDEX) return _pendingSelectedIndex;
  return toggleGroup ? toggleGroup->selectedIndex() : -1;
}

void TabBar::setSelectedIndex(int32_t value) {
  if (_pendingSelectedIndex == value) return;
  // The group's index counts only when nothing is pending. With the group on 1 and 3 pending,
  // setting 1 must replace the 3; commitSelection then finds both equal and reports nothing.
  if (_pendingSelectedIndex == NOT_PENDING_INDEX && toggleGroup &&
      toggleGroup->selectedIndex() == value)
    return;
  _pendingSelectedIndex = value;
  invalidate(INVALIDATION_FLAG_SELECTED);
}

Value TabBar::selectedItem() const {
  const int32_t index = selectedIndex();
  // The upper bound matters because a pending index is not checked when it is set and may lie
  // beyond the collection.
  if (index < 0 || !_dataProvider || index >= _dataProvider->length()) return nullptr;
  return _dataProvider->getItemAt(index);
}

void TabBar::setSelectedItem(const Value& value) {
  // Selection goes by position, so the item is first turned into its index. Without a collection
  // this asks for no selection.
  setSelectedIndex(_dataProvider ? _dataProvider->getItemIndex(value) : -1);
}

void TabBar::commitSelection() {
  // Without a group the request stays pending, so an index set before initialize is kept for the
  // first draw.
  if (_pendingSelectedIndex == NOT_PENDING_INDEX || !toggleGroup) return;
  // The group is there already, so the request is dropped without a "change".
  if (toggleGroup->selectedIndex() == _pendingSelectedIndex) {
    _pendingSelectedIndex = NOT_PENDING_INDEX;
    return;
  }
  {
    // The group's own "change" is not passed on while the index is pending. An index the
    // group does not have raises its range error; nothing is pending afterwards either way.
    struct ClearPending {
      int32_t& pending;
      ~ClearPending() { pending = NOT_PENDING_INDEX; }
    } clear{_pendingSelectedIndex};
    toggleGroup->setSelectedIndex(_pendingSelectedIndex);
  }
  // Sent after the inner block has cleared the pending index. If a listener sets another index
  // here, that request survives instead of being wiped by the cleanup.
  dispatchEventWith(engine::events::Event::CHANGE);
}

void TabBar::toggleGroup_changeHandler(engine::events::Event*) {
  // Lets through changes made in the group itself, such as a tapped tab. Those caused by refilling
  // the group are muted, and those caused by a pending index are reported by commitSelection.
  if (_ignoreSelectionChanges || _pendingSelectedIndex != NOT_PENDING_INDEX) return;
  dispatchEventWith(engine::events::Event::CHANGE);
}

void TabBar::dataProvider_addItemHandler(engine::events::Event*, int32_t index) {
  // An item inserted at or before the selected one pushes it up by one. With index 2 selected, an
  // insertion at 1 asks for 3, so the same item stays selected.
  if (toggleGroup && toggleGroup->selectedIndex() >= index) {
    _pendingSelectedIndex = toggleGroup->selectedIndex() + 1;
    invalidate(INVALIDATION_FLAG_SELECTED);
  }
  invalidate(INVALIDATION_FLAG_DATA);
}

void TabBar::dataProvider_removeItemHandler(engine::events::Event*, int32_t index) {
  // Removing an item before the selected one moves it down: with 3 selected, removing 1 asks for
  // 2. If the selected item itself goes, no index is requested and refreshTabs keeps the old one
  // within the tabs that remain.
  if (toggleGroup && toggleGroup->selectedIndex() > index) {
    _pendingSelectedIndex = toggleGroup->selectedIndex() - 1;
    invalidate(INVALIDATION_FLAG_SELECTED);
  }
  invalidate(INVALIDATION_FLAG_DATA);
}

void TabBar::dataProvider_resetHandler(engine::events::Event*) {
  // A refilled collection starts again at its first item. For an empty one nothing is requested
  // here; refreshTabs brings the index to -1.
  if (toggleGroup && _dataProvider && _dataProvider->length() > 0) {
    _pendingSelectedIndex = 0;
    invalidate(INVALIDATION_FLAG_SELECTED);
  }
  invalidate(INVALIDATION_FLAG_DATA);
}

void TabBar::dataProvider_replaceItemHandler(engine::events::Event*, int32_t) {
  // There is no refresh for a single tab: the data flag runs all items through the initializer
  // again, while the selected index stays.
  invalidate(INVALIDATION_FLAG_DATA);
}

void TabBar::dataProvider_updateItemHandler(engine::events::Event*, int32_t) {
  // The changed item reaches its tab in the same way, through the initializer at the next draw.
  invalidate(INVALIDATION_FLAG_DATA);
}

// ---- validation

void TabBar::initialize() {
  toggleGroup = host::make<core::ToggleGroup>();
  // With a required selection the group may select a tab by itself while tabs are being added;
  // refreshTabs allows for that when it restores the index.
  toggleGroup->setIsSelectionRequired(true);
  toggleGroup->addEventListener(engine::events::Event::CHANGE,
                                host::Function(this, &TabBar::toggleGroup_changeHandler));
}

// Tabs are rebuilt first because the later steps work on the new ones. The selection follows,
// since a pending index may exist only once the tabs do. New tabs lack styles and enabled state,
// so a data or factory change repeats those steps as well.
void TabBar::draw() {
  const bool dataInvalid = isInvalid(INVALIDATION_FLAG_DATA);
  const bool stylesInvalid = isInvalid(INVALIDATION_FLAG_STYLES);
  const bool stateInvalid = isInvalid(INVALIDATION_FLAG_STATE);
  const bool selectionInvalid = isInvalid(INVALIDATION_FLAG_SELECTED);
  const bool factoryInvalid = isInvalid(INVALIDATION_FLAG_TAB_FACTORY);
  if (dataInvalid || factoryInvalid) refreshTabs(factoryInvalid);
  if (dataInvalid || factoryInvalid || stylesInvalid) refreshTabStyles();
  if (dataInvalid || factoryInvalid || selectionInvalid) commitSelection();
  if (dataInvalid || factoryInvalid || stateInvalid) commitEnabled();
  // This step also creates the layout object, so it has to come before layoutTabs.
  if (stylesInvalid) refreshLayoutStyles();
  layoutTabs();
}

void TabBar::refreshTabs(bool isFactoryInvalid) {
  const bool savedIgnore = _ignoreSelectionChanges;
  // Emptying and refilling the group changes its selection several times, and none of these steps
  // should reach listeners.
  _ignoreSelectionChanges = true;
  // Read before the group is emptied, as it is needed to restore the selection at the end.
  const int32_t oldSelectedIndex = toggleGroup->selectedIndex();
  toggleGroup->removeAllItems();
  // The tabs in use become the pool to draw from, and the active list is filled anew.
  std::swap(activeTabs, inactiveTabs);
  activeTabs.clear();
  _layoutItems.clear();
  if (isFactoryInvalid) {
    // The first and last tabs are still in the pool at this point, so a factory change destroys
    // them with the rest.
    clearInactiveTabs();
  } else {
    // First and last tabs may come from their own factories and carry their own names, so they are
    // kept apart from the middle ones. Going from tabs A B C D to five items gives A, B, C, a new
    // tab, D.
    if (activeFirstTab && !inactiveTabs.empty()) {
      inactiveFirstTab = inactiveTabs.front();
      inactiveTabs.erase(inactiveTabs.begin());
    }
    if (activeLastTab && !inactiveTabs.empty()) {
      inactiveLastTab = inactiveTabs.back();
      inactiveTabs.pop_back();
    }
  }
  activeFirstTab = nullptr;
  activeLastTab = nullptr;
  const int32_t count = _dataProvider ? _dataProvider->length() : 0;
  for (int32_t i = 0; i < count; ++i) {
    const Value item = _dataProvider->getItemAt(i);
    Ref<ToggleButton> tab;
    // The first position is tested before the last, so a single item gets the first tab and a
    // former last tab goes unused.
    if (i == 0) {
      tab = activeFirstTab = createFirstTab(item);
    } else if (i == count - 1) {
      tab = activeLastTab = createLastTab(item);
    } else {
      tab = createTab(item);
    }
    toggleGroup->addItem(tab);
    activeTabs.push_back(tab);
    _layoutItems.push_back(tab);
  }
  // Destroys what was not taken up again, for example after the collection became shorter.
  clearInactiveTabs();
  _ignoreSelectionChanges = savedIgnore;
  // The index is held within the new tabs: 4 of five tabs becomes 2 when three remain, and -1 when
  // none do. Restoring the same index is muted; a moved one may be reported, unless a pending
  // index is about to replace it.
  if (oldSelectedIndex >= 0) {
    const int32_t newIndex =
        std::min(oldSelectedIndex, static_cast<int32_t>(activeTabs.size()) - 1);
    _ignoreSelectionChanges = newIndex == oldSelectedIndex;
    // Re-adding the tabs may have put the group on the new index already, so that setting it
    // reports nothing; the bar's index moved all the same.
    const bool unreported = toggleGroup->selectedIndex() == newIndex;
    toggleGroup->setSelectedIndex(newIndex);
    if (unreported && !_ignoreSelectionChanges && _pendingSelectedIndex == NOT_PENDING_INDEX)
      dispatchEventWith(engine::events::Event::CHANGE);
    _ignoreSelectionChanges = savedIgnore;
  }
}

Ref<ToggleButton> TabBar::makeTab(const host::Function& factory, const std::string& name) {
  const Value made = factory();
  // A result of another type becomes null here and raises the error before anything is added to
  // the bar.
  Ref<ToggleButton> tab = made.as<ToggleButton>();
  if (!tab)
    throw host::TypeError("A tab factory made " + made.className() + ", not a ToggleButton.");
  tab->styleNameList()->add(name);
  tab->setIsToggle(true);
  // A tab is added as a child only when it is made. Reused tabs are still children, and their
  // order on the bar comes from _layoutItems.
  addChild(tab);
  return tab;
}

Ref<ToggleButton> TabBar::createTab(const Value& item) {
  Ref<ToggleButton> tab;
  if (!inactiveTabs.empty()) {
    // Taking from the front hands the tabs out in their former order, so unchanged items tend to
    // keep their tabs.
    tab = inactiveTabs.front();
    inactiveTabs.erase(inactiveTabs.begin());
  } else {
    tab = makeTab(_tabFactory, _customTabName.empty() ? tabName : _customTabName);
  }
  // Runs for new and reused tabs alike; it is what moves a reused tab on to its new item.
  _tabInitializer(Value(tab), item);
  return tab;
}

Ref<ToggleButton> TabBar::createFirstTab(const Value& item) {
  Ref<ToggleButton> tab;
  if (inactiveFirstTab) {
    tab = std::move(inactiveFirstTab);
    inactiveFirstTab = nullptr;
  } else {
    // A name meant for the first tab wins, then the custom name for all tabs, then the built-in
    // first name. The factory falls back likewise, from the first tab's own to the general one.
    const std::string& name = !_customFirstTabName.empty() ? _customFirstTabName
                              : !_customTabName.empty()    ? _customTabName
                                                           : firstTabName;
    tab = makeTab(_firstTabFactory ? _firstTabFactory : _tabFactory, name);
  }
  _tabInitializer(Value(tab), item);
  return tab;
}

Ref<ToggleButton> TabBar::createLastTab(const Value& item) {
  Ref<ToggleButton> tab;
  if (inactiveLastTab) {
    tab = std::move(inactiveLastTab);
    inactiveLastTab = nullptr;
  } else {
    // Same order of preference as for the first tab, with the last tab's own name and factory in
    // front.
    const std::string& name = !_customLastTabName.empty() ? _customLastTabName
                              : !_customTabName.empty()   ? _customTabName
                                                          : lastTabName;
    tab = makeTab(_lastTabFactory ? _lastTabFactory : _tabFactory, name);
  }
  _tabInitializer(Value(tab), item);
  return tab;
}

void TabBar::destroyTab(const Ref<ToggleButton>& tab) {
  // The tab leaves the group before it is disposed, so the group does not hold on to a disposed
  // button.
  toggleGroup->removeItem(tab);
  removeChild(tab, true);
}

void TabBar::clearInactiveTabs() {
  // The list moves into a local first, so code that runs during disposal cannot alter it while it
  // is being walked.
  const std::vector<Ref<ToggleButton>> tabs = std::move(inactiveTabs);
  inactiveTabs.clear();
  for (const Ref<ToggleButton>& tab : tabs) destroyTab(tab);
  if (inactiveFirstTab) {
    destroyTab(inactiveFirstTab);
    inactiveFirstTab = nullptr;
  }
  if (inactiveLastTab) {
    destroyTab(inactiveLastTab);
    inactiveLastTab = nullptr;
  }
}

void TabBar::defaultTabInitializer(ToggleButton* tab, const Value& item) {
  // A null item still clears the label, which a reused tab would otherwise keep from its former
  // item.
  if (item.isNullish()) {
    tab->setLabel("");
    return;
  }
  host::Object* object = item.objectPointer();
  // The label comes from the item's "label" field if it has one, otherwise from the item as text:
  // the number 5 gives a tab labelled "5". Plain values have no fields, so they end there.
  const Value* label = object ? object->findDynamic("label") : nullptr;
  tab->setLabel(label ? label->toString() : item.toString());
  if (!object) return;
  for (const std::string& field : DEFAULT_TAB_FIELDS()) {
    if (const Value* value = object->findDynamic(field)) tab->setProperty(field, *value);
  }
}

// Runs after the initializer, so a value in tabProperties wins over one the item gave for the same
// property. The names are copied because setting a property may change the proxy during the loop.
void TabBar::refreshTabStyles() {
  if (!_tabProperties) return;
  for (const std::string& name : std::vector<std::string>(_tabProperties->names())) {
    const Value value = _tabProperties->getProperty(name);
    for (const Ref<ToggleButton>& tab : activeTabs) tab->setProperty(name, value);
  }
}

void TabBar::commitEnabled() {
  for (const Ref<ToggleButton>& tab : activeTabs) tab->setIsEnabled(isEnabled());
}

void TabBar::refreshLayoutStyles() {
  layout::LinearLayout* target;
  if (_direction == DIRECTION_VERTICAL) {
    // One layout exists at a time. Releasing the other is what lets layoutTabs choose by testing
    // which pointer is set.
    horizontalLayout = nullptr;
    if (!verticalLayout) {
      verticalLayout = host::make<layout::VerticalLayout>();
      // The layout is given a real button for each item, so it has no need to work with virtual
      // ones.
      verticalLayout->setUseVirtualLayout(false);
    }
    verticalLayout->setDistributeHeights(_distributeTabSizes);
    verticalLayout->setHorizontalAlign(_horizontalAlign);
    // Justify is passed on only across the bar's direction. Along it the tabs start at the top, or
    // at the left in a horizontal bar, and filling the length is left to _distributeTabSizes.
    verticalLayout->setVerticalAlign(_verticalAlign == VERTICAL_ALIGN_JUSTIFY ? VERTICAL_ALIGN_TOP
                                                                              : _verticalAlign);
    target = verticalLayout.get();
  } else {
    verticalLayout = nullptr;
    if (!horizontalLayout) {
      horizontalLayout = host::make<layout::HorizontalLayout>();
      horizontalLayout->setUseVirtualLayout(false);
    }
    horizontalLayout->setDistributeWidths(_distributeTabSizes);
    horizontalLayout->setHorizontalAlign(
        _horizontalAlign == HORIZONTAL_ALIGN_JUSTIFY ? HORIZONTAL_ALIGN_LEFT : _horizontalAlign);
    horizontalLayout->setVerticalAlign(_verticalAlign);
    target = horizontalLayout.get();
  }
  // Gaps and paddings mean the same in both directions, so they are set once through the common
  // base type.
  target->setGap(_gap);
  target->setFirstGap(_firstGap);
  target->setLastGap(_lastGap);
  target->setPaddingTop(_paddingTop);
  target->setPaddingRight(_paddingRight);
  target->setPaddingBottom(_paddingBottom);
  target->setPaddingLeft(_paddingLeft);
}

void TabBar::layoutTabs() {
  layout::ViewPortBounds& b = *_viewPortBounds;
  // The object is reused, so the position, scroll and size fields used here are written again on
  // each pass.
  b.x = b.y = b.scrollX = b.scrollY = 0;
  b.explicitWidth = explicitWidth;
  b.explicitHeight = explicitHeight;
  b.minWidth = minWidth();
  b.minHeight = minHeight();
  b.maxWidth = maxWidth();
  b.maxHeight = maxHeight();
  if (verticalLayout)
    verticalLayout->layout(_layoutItems, &b, _layoutResult.get());
  else if (horizontalLayout)
    horizontalLayout->layout(_layoutItems, &b, _layoutResult.get());
  // The bar takes its size from the content size the layout reported, so this has to follow the
  // layout call.
  setSizeInternal(_layoutResult->contentWidth, _layoutResult->contentHeight, false);
}

void TabBar::dispose() {
  // Takes the bar's listeners off the collection, which may outlive it and would otherwise go on
  // calling into a disposed bar.
  setDataProvider(nullptr);
  WidgetControl::dispose();
}

}  // namespace widgets::controls
