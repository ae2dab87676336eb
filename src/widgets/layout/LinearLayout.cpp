/*
 * Lays out items in a row or a column with one set of code, where _vertical decides which of width
 * and height, x and y counts as along or across. layout() validates the items, shares out
 * percentages or equal sizes, places the items along, shifts them for alignment and places them
 * across. In a virtual layout, items that are not created take the size of the typical item or one
 * remembered by index. Measuring and scrolling use those same sizes, so the typical item is
 * prepared before it is read. Listeners can run in the middle of a pass, so per-pass members are
 * moved to locals.
 */
#include "widgets/layout/LinearLayout.h"

#include <algorithm>
#include <cmath>

#include "host/core/Math.h"
#include "host/core/Value.h"
#include "host/errors/IllegalOperationError.h"
#include "widgets/core/IValidating.h"
#include "widgets/core/IWidgetControl.h"
#include "widgets/layout/ILayoutDisplayObject.h"
#include "widgets/layout/InterfaceCast.h"
#include "widgets/layout/ItemInterfaces.h"
#include "widgets/layout/LayoutData.h"

namespace widgets::layout {

using engine::display::DisplayObject;
using host::Ref;

namespace {
using host::kNaN;

[[gnu::always_inline]] inline bool excluded(const DisplayObject& o) {
  // An item without the layout interface cannot opt out, so it counts as included.
  auto* layoutObject = ItemInterfaces::of(o).layoutObject(o);
  return layoutObject && !layoutObject->includeInLayout();
}

ILayoutData* layoutDataOf(const DisplayObject& o) {
  auto* item = ItemInterfaces::of(o).layoutObject(o);
  return item ? item->layoutData() : nullptr;
}

// Below the minimum: the minimum; else above the maximum: the maximum.
double bound(double value, double minimum, double maximum) {
  // The minimum wins when the limits cross: bound(5, 10, 8) gives 10, where std::clamp would be
  // undefined. NaN fails both comparisons and comes back unchanged.
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}
}  // namespace

LinearLayout::LinearLayout(bool vertical)
    : _scrollPositionAlign(vertical ? "middle" : "center"), _vertical(vertical) {}

void LinearLayout::setPadding(double value) {
  setPaddingTop(value);
  setPaddingRight(value);
  setPaddingBottom(value);
  setPaddingLeft(value);
}

void LinearLayout::setTypicalItem(const Ref<DisplayObject>& value) {
  if (_typicalItem == value) return;
  _typicalItem = value;
  dispatchEventWith("change");
}

// ---- the axis

[[gnu::always_inline]] inline double LinearLayout::along(const DisplayObject& o) const {
  return _vertical ? o.height() : o.width();
}
[[gnu::always_inline]] inline double LinearLayout::across(const DisplayObject& o) const {
  return _vertical ? o.width() : o.height();
}
[[gnu::always_inline]] inline void LinearLayout::setAlong(DisplayObject& o, double value) const {
  if (_vertical)
    setSizes(o, nullptr, &value);
  else
    setSizes(o, &value, nullptr);
}
[[gnu::always_inline]] inline void LinearLayout::setAcross(DisplayObject& o, double value) const {
  if (_vertical)
    setSizes(o, &value, nullptr);
  else
    setSizes(o, nullptr, &value);
}
[[gnu::always_inline]] inline double LinearLayout::position(const DisplayObject& o) const {
  return _vertical ? o.y() : o.x();
}
[[gnu::always_inline]] inline void LinearLayout::setPosition(DisplayObject& o, double value) const {
  if (_vertical)
    o.setY(value);
  else
    o.setX(value);
}
[[gnu::always_inline]] inline void LinearLayout::setCrossPosition(DisplayObject& o,
                                                                  double value) const {
  if (_vertical)
    o.setX(value);
  else
    o.setY(value);
}
[[gnu::always_inline]] inline double LinearLayout::pivotAlong(const DisplayObject& o) const {
  return _vertical ? o.pivotY() : o.pivotX();
}
[[gnu::always_inline]] inline double LinearLayout::pivotAcross(const DisplayObject& o) const {
  return _vertical ? o.pivotX() : o.pivotY();
}
bool LinearLayout::alongEnd() const { return alongAlign() == (_vertical ? "bottom" : "right"); }
bool LinearLayout::alongMiddle() const { return alongAlign() == (_vertical ? "middle" : "center"); }

double LinearLayout::percentAlong(const DisplayObject& o) const {
  // Data of the other orientation fails the cast and counts as no percentage, so
  // HorizontalLayoutData on an item of a column has no effect here.
  ILayoutData* data = layoutDataOf(o);
  if (_vertical) {
    auto* d = interfaceCast<VerticalLayoutData>(data);
    return d ? d->percentHeight() : kNaN;
  }
  auto* d = interfaceCast<HorizontalLayoutData>(data);
  return d ? d->percentWidth() : kNaN;
}

double LinearLayout::percentAcross(const DisplayObject& o) const {
  ILayoutData* data = layoutDataOf(o);
  if (_vertical) {
    auto* d = interfaceCast<VerticalLayoutData>(data);
    return d ? d->percentWidth() : kNaN;
  }
  auto* d = interfaceCast<HorizontalLayoutData>(data);
  return d ? d->percentHeight() : kNaN;
}

// A null pointer leaves that side as it is. A NaN is passed on to controls but dropped for other
// display objects, which keep the size they have.
void LinearLayout::setSizes(DisplayObject& o, const double* width, const double* height) const {
  const bool isControl = ItemInterfaces::of(o).isControl();
  if (width && (isControl || !std::isnan(*width))) o.setWidth(*width);
  if (height && (isControl || !std::isnan(*height))) o.setHeight(*height);
}

// k is the item's place among n, and the result is the gap that follows it. With n = 5, k = 0
// takes the first gap and k = 3 the last gap. With two items the single gap between them is the
// first gap, because the last one needs k > 0. The last of several items still gets _gap, which
// callers take off their sum.
double LinearLayout::gapAfter(int64_t k, int64_t n) const {
  if (!std::isnan(_firstGap) && k == 0) return _firstGap;
  if (!std::isnan(_lastGap) && k > 0 && k == n - 2) return _lastGap;
  return _gap;
}

double LinearLayout::cachedSize(int64_t index) const {
  // NaN means the size is unknown, so an index outside the cache reads the same as an entry not
  // measured yet.
  if (index < 0 || index >= static_cast<int64_t>(_sizeCache.size())) return kNaN;
  return _sizeCache[static_cast<size_t>(index)];
}

void LinearLayout::cacheSize(int64_t index, double value) {
  if (index < 0) return;
  if (index >= static_cast<int64_t>(_sizeCache.size()))
    _sizeCache.resize(static_cast<size_t>(index) + 1, kNaN);
  _sizeCache[static_cast<size_t>(index)] = value;
}

// Without a typical item both typical sizes are 0, so items not created take up only their gaps.
double LinearLayout::typicalAlong() const { return _typicalItem ? along(*_typicalItem) : 0; }
double LinearLayout::typicalAcross() const { return _typicalItem ? across(*_typicalItem) : 0; }

// ---- helpers of a pass

void LinearLayout::prepareTypicalItem(double justifyAcross) {
  // Must run before typicalAlong() and typicalAcross() are read, since it may resize the typical
  // item and validates it.
  if (!_typicalItem) return;
  const bool justify = crossJustify() && !std::isnan(justifyAcross);
  const double acrossValue =
      justify ? justifyAcross : (_vertical ? _typicalItemWidth : _typicalItemHeight);
  const double alongValue = _vertical ? _typicalItemHeight : _typicalItemWidth;
  // Across, a justified size has priority over the configured one. Along, the configured size is
  // written only when _resetTypical is set. A side with no reason to change is passed as null,
  // which setSizes() leaves alone.
  const bool setAcrossSize = justify || _resetTypical;
  const double* width = _vertical ? (setAcrossSize ? &acrossValue : nullptr)
                                  : (_resetTypical ? &alongValue : nullptr);
  const double* height = _vertical ? (_resetTypical ? &alongValue : nullptr)
                                   : (setAcrossSize ? &acrossValue : nullptr);
  setSizes(*_typicalItem, width, height);
  if (auto* validating = ItemInterfaces::of(*_typicalItem).validating(*_typicalItem))
    validating->validate();
}

void LinearLayout::validateItems(const ItemList& items, double justifyAcross,
                                 double distributedAlong) {
  // A NaN size across means the view port takes its size from its items, so there is nothing to
  // justify to yet. layout() then writes the justified size in its last walk, once the largest
  // item is known.
  const bool justify = crossJustify() && !std::isnan(justifyAcross);
  const bool writesSizes = justify || _distribute;
  bool plainOnly = !writesSizes;
  bool quietOnly = !writesSizes;
  // By index, each item held while it is sized: a control's resize listener or validation may
  // change the list it belongs to.
  for (size_t i = 0; i < items.size(); ++i) {
    const DisplayObject* entry = items[i].get();
    if (!entry) continue;
    const ItemInterfaces& interfaces = ItemInterfaces::of(*entry);
    // Tested before the skip below, because a plain item may still be of a class that is not
    // quiet.
    quietOnly = quietOnly && interfaces.quiet();
    // A plain item is neither sized nor validated here: nothing to do, nothing to hold.
    if (!writesSizes && interfaces.plain()) continue;
    plainOnly = false;
    const Ref<DisplayObject> item = items[i];
    if (excluded(*item)) continue;
    // layout() passes the size along of the whole view port here, not a share of it. The equal
    // share is worked out after validation and written during the walk along.
    const double* alongValue = _distribute ? &distributedAlong : nullptr;
    const double* acrossValue = justify ? &justifyAcross : nullptr;
    if (_vertical)
      setSizes(*item, acrossValue, alongValue);
    else
      setSizes(*item, alongValue, acrossValue);
    if (auto* validating = interfaces.validating(*item)) validating->validate();
  }
  // Stored from locals after the loop, so a pass started by a listener during validation cannot
  // leave its own answer in these members.
  _passItemsPlain = plainOnly;
  _passItemsQuiet = quietOnly;
}

double LinearLayout::calculateDistributedSize(const ItemList& items, double explicitAlong,
                                              double minAlong, double maxAlong) {
  const double n = static_cast<double>(items.size());
  // Without an explicit size the largest item sets the size of all, unless the total breaks a
  // limit; then that limit is what gets divided. Three items, the largest 40, with gap 10 and
  // padding 5 at both ends need 120 + 10 + 20 = 150. A maximum of 200 returns 40, while a maximum
  // of 120 leaves 90 to divide, or 30 each.
  if (std::isnan(explicitAlong)) {
    double maxItem = 0;
    for (const Ref<DisplayObject>& item : items)
      if (item) maxItem = std::max(maxItem, along(*item));
    const double total = n * maxItem + padStart() + padEnd() + (n - 1) * _gap;
    if (total > maxAlong)
      explicitAlong = maxAlong;
    else if (total < minAlong)
      explicitAlong = minAlong;
    else
      return maxItem;
  }
  double available = explicitAlong - padStart() - padEnd() - (n - 1) * _gap;
  // The line above took _gap for each space, so a special gap only corrects the difference: gap 10
  // with first gap 4 gives 6 back. The item counts match gapAfter(), where a last gap needs at
  // least three items.
  if (n > 1 && !std::isnan(_firstGap)) available += _gap - _firstGap;
  if (n > 2 && !std::isnan(_lastGap)) available += _gap - _lastGap;
  return available / n;
}

void LinearLayout::applyPercentSizes(const ItemList& items, double explicitAlong, double minAlong,
                                     double maxAlong) {
  _discoveredItemsCache.clear();
  // Plain items carry no percentages: the sharing below would only read their sizes.
  if (_passItemsPlain) return;
  // The first loop splits the items: those with a percentage are collected for sharing, and the
  // others add their present size to the fixed part. This relies on validateItems() having brought
  // those sizes up to date.
  double fixed = 0, totalPercent = 0, totalMin = 0;
  for (const Ref<DisplayObject>& item : items) {
    if (!item || excluded(*item)) continue;
    const double percent = percentAlong(*item);
    if (!std::isnan(percent)) {
      _discoveredItemsCache.push_back(item);
      totalPercent += percent;
      if (auto* control = ItemInterfaces::of(*item).control(*item))
        totalMin += _vertical ? control->minHeight() : control->minWidth();
    } else {
      fixed += along(*item);
    }
  }
  const double n = static_cast<double>(items.size());
  fixed += (n - 1) * _gap;
  if (!std::isnan(_firstGap) && n > 1) fixed += _firstGap - _gap;
  if (!std::isnan(_lastGap) && n > 2) fixed += _lastGap - _gap;
  fixed += padStart() + padEnd();
  // Without an explicit size the items with percentages can count on their minimums, plus whatever
  // minAlong adds. With fixed 100, minimums of 20 and minAlong 200, the size becomes 200 and 100
  // is left to share.
  if (std::isnan(explicitAlong)) explicitAlong = bound(fixed + totalMin, minAlong, maxAlong);
  // Percentages that add up to less than 100 leave space free: a single item of 50 gets half of
  // the remainder, not all of it. Above 100 they act as weights, so two items of 100 get half
  // each.
  if (totalPercent < 100) totalPercent = 100;
  double remaining = std::max(0.0, explicitAlong - fixed);
  bool clampedOne = true;
  // Each round shares the remainder by percentage. An item that hits a limit keeps that limit,
  // leaves the sharing with its percentage and size, and causes another round for the rest. Take
  // 300 to share between two items of 50, the first with minimum 200. It wants 150 and gets 200,
  // leaving 100 for 50 percent, so the next round gives the second item 100. Each repeat removes
  // at least one item, which ends the loop.
  while (clampedOne && !_discoveredItemsCache.empty()) {
    clampedOne = false;
    // A total used up by clamped items leaves nothing to share (never a division by zero).
    const double factor = totalPercent > 0 ? remaining / totalPercent : 0;
    for (Ref<DisplayObject>& entry : _discoveredItemsCache) {
      if (!entry) continue;
      const double percent = percentAlong(*entry);
      double size = factor * percent;
      if (auto* control = ItemInterfaces::of(*entry).control(*entry)) {
        const double minimum = _vertical ? control->minHeight() : control->minWidth();
        const double maximum = _vertical ? control->maxHeight() : control->maxWidth();
        bool clamped = false;
        if (size < minimum) {
          size = minimum;
          clamped = true;
        } else if (size > maximum) {
          size = maximum;
          clamped = true;
        }
        if (clamped) {
          totalPercent -= percent;
          remaining -= size;
          clampedOne = true;
          setAlong(*entry, size);
          // Emptied in place, not erased, so the loop over the list stays valid. Later rounds skip
          // the empty entry.
          entry = nullptr;
          continue;
        }
      }
      setAlong(*entry, size);
    }
  }
  _discoveredItemsCache.clear();
}

// ---- the pass

Ref<LayoutBoundsResult> LinearLayout::layout(const ItemList& items,
                                             const ViewPortBounds* viewPortBounds,
                                             LayoutBoundsResult* result) {
  // Null bounds mean default ones. The bounds are translated to along and across once here, and
  // the rest of the pass uses those names.
  static const ViewPortBounds kDefaults;
  const ViewPortBounds& b = viewPortBounds ? *viewPortBounds : kDefaults;
  const double boundsAlong = _vertical ? b.y : b.x;
  const double boundsAcross = _vertical ? b.x : b.y;
  const double scrollAlong = _vertical ? b.scrollY : b.scrollX;
  const double explicitAlong = _vertical ? b.explicitHeight : b.explicitWidth;
  const double explicitAcross = _vertical ? b.explicitWidth : b.explicitHeight;
  const double minAlong = _vertical ? b.minHeight : b.minWidth;
  const double minAcross = _vertical ? b.minWidth : b.minHeight;
  const double maxAlong = _vertical ? b.maxHeight : b.maxWidth;
  const double maxAcross = _vertical ? b.maxWidth : b.maxHeight;
  const double crossPadding = padCrossStart() + padCrossEnd();
  const bool isVirtual = _useVirtualLayout;
  // With equal sizes the items outside the list need no entries: _before and _after say how many
  // there are, and their space is a multiplication.
  const bool equalSizes = isVirtual && !_hasVariableItemDimensions;

  double typicalSize = 0, typicalCross = 0;
  if (isVirtual) {
    // The padding comes off first, because a justified item fills the space between the paddings
    // and not the whole view port.
    prepareTypicalItem(explicitAcross - crossPadding);
    typicalSize = typicalAlong();
    typicalCross = typicalAcross();
  }
  // Cleared in case validateItems() is skipped below; otherwise the pass could act on flags that
  // were never worked out for these items.
  _passItemsPlain = false;
  _passItemsQuiet = false;
  // Validation is skipped when no measured size would be used: along comes from the typical item,
  // and across is written from the explicit size.
  if (!(equalSizes && !_distribute && crossJustify() && !std::isnan(explicitAcross)))
    validateItems(items, explicitAcross - crossPadding, explicitAlong);
  if (!isVirtual) applyPercentSizes(items, explicitAlong, minAlong, maxAlong);
  const double distributed =
      _distribute ? calculateDistributedSize(items, explicitAlong, minAlong, maxAlong) : kNaN;
  // Taken into a local and cleared before any item is moved, since a listener may start another
  // pass that uses the same members.
  const bool itemsQuiet = _passItemsQuiet;
  _passItemsPlain = false;
  _passItemsQuiet = false;

  // The alignment across compared once per walk, not once per item.
  bool justify = false, atCrossEnd = false, atCrossMiddle = false;
  const auto readCrossAlign = [&] {
    const std::string& cross = crossAlign();
    justify = crossJustify();
    atCrossEnd = cross == (_vertical ? "right" : "bottom");
    atCrossMiddle = cross == (_vertical ? "center" : "middle");
  };
  readCrossAlign();
  // Read before the walk, because a later shift along could not be combined with placing each item
  // in one go.
  const bool shiftsAlong = alongEnd() || alongMiddle();
  // When every item is quiet (see ItemInterfaces), the pass places each item across as soon as
  // it is placed along, in one walk instead of two: possible when nothing placed along moves
  // afterwards (no shift along, no visibility from the final size, no "change" from the size
  // cache) and the cross position does not wait for the tallest item (aligned at the start, or
  // an explicit size across). Neither a value nor an event differs from the two walks: no code
  // that could see the order runs between them.
  bool crossInOneWalk = itemsQuiet && !justify && !shiftsAlong && !_manageVisibility &&
                        !(isVirtual && _hasVariableItemDimensions) &&
                        (!(atCrossEnd || atCrossMiddle) || !std::isnan(explicitAcross));
  // The items of the list up to here are placed across already (only when they are the placed
  // ones, the list of a layout that is not virtual).
  size_t crossWalkFrom = 0;
  const auto placeAcross = [&](DisplayObject & item, double availableAcross)
      __attribute__((always_inline)) {
    if (atCrossEnd) {
      setCrossPosition(
          item, boundsAcross + availableAcross + pivotAcross(item) - padCrossEnd() - across(item));
    } else if (atCrossMiddle) {
      // Centres the item between the paddings. With 100 available, paddings of 10 and 20 and an
      // item of 40, the free 30 is halved to 15, so the item starts at 25 from the bounds. The
      // rounding applies to the free half alone, not to the final position.
      setCrossPosition(
          item, boundsAcross + pivotAcross(item) + padCrossStart() +
                    host::Math::round((availableAcross - crossPadding - across(item)) * 0.5));
    } else {
      setCrossPosition(item, boundsAcross + pivotAcross(item) + padCrossStart());
    }
  };

  _discoveredItemsCache.clear();
  // pos is the leading edge of the next item without its pivot. Sizes and gaps are added to it as
  // the walk goes on.
  double pos = boundsAlong + padStart();
  // Starting from the typical item gives a virtual layout a size across even when none of its
  // items is created.
  double maxItemAcross = isVirtual ? typicalCross : 0;
  if (equalSizes) {
    // Skips the items before the list. Three of size 20 with gap 5 take 75, and a first gap of 8
    // replaces one ordinary gap, making 78.
    pos += _before * (typicalSize + _gap);
    if (!std::isnan(_firstGap) && _before > 0) pos = pos - _gap + _firstGap;
  }
  const int64_t count = static_cast<int64_t>(items.size());
  const int64_t n = equalSizes ? count + _before + _after : count;
  // A column numbers its entries from the virtualized ones only when they are counted.
  const int64_t numberingOffset = _vertical ? (equalSizes ? _before : 0) : _before;
  // The count is fixed at the start and the list's size is read again each time. Items a listener
  // appends wait for another pass, and a list that shrinks ends the walk early.
  for (int64_t i = 0; i < count && i < static_cast<int64_t>(items.size()); ++i) {
    const int64_t k = i + numberingOffset;
    const double g = gapAfter(k, n);
    const double cached = isVirtual && _hasVariableItemDimensions ? cachedSize(k) : kNaN;
    const Ref<DisplayObject>& entry = items[static_cast<size_t>(i)];
    if (isVirtual && !entry) {
      // An item not created still takes up space: its remembered size if there is one, else the
      // typical size.
      pos += (_hasVariableItemDimensions && !std::isnan(cached) ? cached : typicalSize) + g;
      continue;
    }
    // One item that is not quiet ends the combined walk. The items placed so far stay as they are,
    // and the second walk takes over from crossWalkFrom.
    if (crossInOneWalk && !ItemInterfaces::of(*entry).quiet()) crossInOneWalk = false;
    // Each item held while it is placed: a setter's listener may change the list. A quiet item
    // in a quiet pass runs no code that could let it go.
    const Ref<DisplayObject> held = crossInOneWalk ? Ref<DisplayObject>() : entry;
    DisplayObject& item = *entry;
    if (excluded(item)) continue;
    // x and y place the pivot point and not the edge, so the pivot is added to the edge position.
    setPosition(item, pos + pivotAlong(item));
    double itemSize;
    if (std::isnan(distributed)) {
      itemSize = along(item);
    } else {
      setAlong(item, distributed);
      itemSize = distributed;
    }
    const double itemCross = across(item);
    if (isVirtual) {
      if (!_hasVariableItemDimensions) {
        // This is also false for a NaN typical size, in which case the item keeps its own size.
        if (typicalSize >= 0) {
          setAlong(item, typicalSize);
          itemSize = typicalSize;
        }
      } else if (itemSize != cached) {
        // A NaN in the cache differs from every size, so a first measurement is stored and
        // announced too. Storing comes before the event, so a listener that lays out again finds
        // the new size and does not announce it once more.
        cacheSize(k, itemSize);
        dispatchEventWith("change");
      }
    }
    pos += itemSize + g;
    if (itemCross > maxItemAcross) maxItemAcross = itemCross;
    if (crossInOneWalk) {
      // The explicit size is the available size across (unused at the start).
      placeAcross(item, explicitAcross);
      // Marks the items up to this one as finished, so the walk across below does not repeat them.
      crossWalkFrom = static_cast<size_t>(i) + 1;
      continue;
    }
    // Collects just the virtual items really placed, so the later walks meet no null or excluded
    // entries from this loop.
    if (isVirtual) _discoveredItemsCache.push_back(held);
  }
  if (equalSizes) {
    pos += _after * (typicalSize + _gap);
    if (!std::isnan(_lastGap) && _after > 0) pos = pos - _gap + _lastGap;
  }
  // The virtual items placed move to a list of this pass (keeping the cache's storage), so a
  // pass started by a listener meanwhile finds the cache empty; no copy of the items is made.
  ItemList placedVirtual;
  placedVirtual.swap(_discoveredItemsCache);
  const ItemList& placed = isVirtual ? placedVirtual : items;
  const size_t placedFrom = isVirtual ? 0 : crossWalkFrom;
  struct GiveBack {
    ItemList& cache;
    ItemList& placed;
    // Runs on every way out of the pass, exceptions included. It releases the items and hands back
    // the larger storage, keeping the cache's own if a nested pass has grown it further.
    ~GiveBack() {
      placed.clear();
      if (cache.capacity() < placed.capacity()) cache.swap(placed);
    }
  } giveBack{_discoveredItemsCache, placedVirtual};

  const double totalAcross = maxItemAcross + crossPadding;
  const double availableAcross =
      std::isnan(explicitAcross) ? bound(totalAcross, minAcross, maxAcross) : explicitAcross;
  // The walk added a gap after the last item too, so one comes off. Two items of 20 with gap 5 and
  // padding 3 bring pos to 53, and 53 - 5 + 3 = 51. The bounds' offset is removed because this is
  // a length.
  const double totalAlong = pos - _gap + padEnd() - boundsAlong;
  const double availableAlong =
      std::isnan(explicitAlong) ? bound(totalAlong, minAlong, maxAlong) : explicitAlong;

  // Content longer than the view port is not shifted and starts at its leading edge. With 100
  // available and 60 used, the end alignment moves items by 40 and the middle one by 20.
  if (totalAlong < availableAlong) {
    double offset = 0;
    if (alongEnd())
      offset = availableAlong - totalAlong;
    else if (alongMiddle())
      offset = host::Math::round((availableAlong - totalAlong) * 0.5);
    if (offset != 0) {
      for (size_t i = 0; i < placed.size(); ++i) {
        // A copied reference keeps the item alive while its setters run, even if a listener takes
        // it out of the list.
        const Ref<DisplayObject> item = placed[i];
        if (item && !excluded(*item)) setPosition(*item, position(*item) + offset);
      }
    }
  }

  // A listener may have changed the alignment while the items were placed along.
  readCrossAlign();
  for (size_t i = placedFrom; i < placed.size(); ++i) {
    const Ref<DisplayObject> item = placed[i];
    if (!item || excluded(*item)) continue;
    if (justify) {
      setCrossPosition(*item, boundsAcross + pivotAcross(*item) + padCrossStart());
      setAcross(*item, availableAcross - crossPadding);
    } else {
      const double percent = percentAcross(*item);
      if (!std::isnan(percent)) {
        const double p = std::clamp(percent, 0.0, 100.0);
        // The percentage applies to the space between the paddings: 50 percent of 220 with 20 of
        // padding gives 100. A control's own limits are applied afterwards and can override it.
        double size = p * (availableAcross - crossPadding) / 100;
        if (auto* control = ItemInterfaces::of(*item).control(*item)) {
          size = bound(size, _vertical ? control->minWidth() : control->minHeight(),
                       _vertical ? control->maxWidth() : control->maxHeight());
        }
        setAcross(*item, size);
      }
      // Follows the resize, because the end and middle alignments read the item's size across.
      placeAcross(*item, availableAcross);
    }
    if (_manageVisibility) {
      // Done last, when position and size are final. With bounds at 0, a scroll of 100 and a view
      // of 50, an item ending exactly at 100 is visible, while one starting at 150 is not.
      const double start = position(*item) - pivotAlong(*item);
      item->setVisible(start + along(*item) >= scrollAlong + boundsAlong &&
                       start < scrollAlong + availableAlong);
    }
  }

  // A result object passed in is filled and returned, which lets a caller reuse one between
  // passes.
  Ref<LayoutBoundsResult> out(result);
  if (!out) out = host::make<LayoutBoundsResult>();
  // Justified content is reported as large as the view port across, whatever the items measured.
  const double contentAcross = crossJustify() ? availableAcross : totalAcross;
  (_vertical ? out->contentHeight : out->contentWidth) = totalAlong;
  (_vertical ? out->contentWidth : out->contentHeight) = contentAcross;
  (_vertical ? out->viewPortHeight : out->viewPortWidth) = availableAlong;
  (_vertical ? out->viewPortWidth : out->viewPortHeight) = availableAcross;
  return out;
}

// ---- virtual measurement and scrolling

host::geom::Point LinearLayout::measureViewPort(int32_t itemCount,
                                                const ViewPortBounds* viewPortBounds,
                                                host::geom::Point* result) {
  host::geom::Point local;
  host::geom::Point& out = result ? *result : local;
  // Checked before anything is written, so a result passed in is unchanged when this throws.
  if (!_useVirtualLayout) {
    throw host::errors::IllegalOperationError(
        "measureViewPort() may be called only if useVirtualLayout is true.");
  }
  static const ViewPortBounds kDefaults;
  const ViewPortBounds& b = viewPortBounds ? *viewPortBounds : kDefaults;
  // With both sizes given there is nothing to measure, and the typical item is left untouched.
  if (!std::isnan(b.explicitWidth) && !std::isnan(b.explicitHeight)) {
    out.setTo(b.explicitWidth, b.explicitHeight);
    return out;
  }
  const double explicitAlong = _vertical ? b.explicitHeight : b.explicitWidth;
  const double explicitAcross = _vertical ? b.explicitWidth : b.explicitHeight;
  prepareTypicalItem(explicitAcross - padCrossStart() - padCrossEnd());
  const double typicalSize = typicalAlong();
  double size = 0;
  // Equal or distributed sizes need one multiplication. Variable sizes are added up by index, with
  // the typical size standing in for those not measured yet.
  if (_distribute || !_hasVariableItemDimensions) {
    size = itemCount * (typicalSize + _gap);
  } else {
    for (int32_t i = 0; i < itemCount; ++i) {
      const double cached = cachedSize(i);
      size += (std::isnan(cached) ? typicalSize : cached) + _gap;
    }
  }
  // The sum holds a gap after each item, one too many. Four items of 20 with gap 5 give 100 - 5 =
  // 95, and a first gap of 8 turns that into 98.
  size -= _gap;
  if (!std::isnan(_firstGap) && itemCount > 1) size = size - _gap + _firstGap;
  if (!std::isnan(_lastGap) && itemCount > 2) size = size - _gap + _lastGap;
  const double alongResult = std::isnan(explicitAlong) ? bound(size + padStart() + padEnd(),
                                                               _vertical ? b.minHeight : b.minWidth,
                                                               _vertical ? b.maxHeight : b.maxWidth)
                                                       : explicitAlong;
  // The cache remembers sizes along only, so the size across is estimated from the typical item
  // alone.
  const double acrossResult =
      std::isnan(explicitAcross)
          ? bound(typicalAcross() + padCrossStart() + padCrossEnd(),
                  _vertical ? b.minWidth : b.minHeight, _vertical ? b.maxWidth : b.maxHeight)
          : explicitAcross;
  if (_vertical)
    out.setTo(acrossResult, alongResult);
  else
    out.setTo(alongResult, acrossResult);
  return out;
}

void LinearLayout::resetVariableVirtualCacheAtIndex(int32_t index, DisplayObject* item) {
  // Forgets the old size first. Given an item, its size is stored and announced at once; without
  // one the entry stays unknown until a pass measures it, and that pass dispatches the event.
  if (index >= 0 && index < static_cast<int32_t>(_sizeCache.size()))
    _sizeCache[static_cast<size_t>(index)] = kNaN;
  if (item) {
    cacheSize(index, along(*item));
    dispatchEventWith("change");
  }
}

void LinearLayout::addToVariableVirtualCacheAtIndex(int32_t index, DisplayObject* item) {
  const double value = item ? along(*item) : kNaN;
  // Kept between 0 and the cache's length, since inserting past the end of a vector is undefined.
  // The insertion moves later sizes up by one, in step with the items they belong to.
  const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), _sizeCache.size());
  _sizeCache.insert(_sizeCache.begin() + static_cast<std::ptrdiff_t>(at), value);
}

void LinearLayout::removeFromVariableVirtualCacheAtIndex(int32_t index) {
  // An index without an entry has nothing to forget. Otherwise the later sizes move down by one to
  // follow their items.
  if (index < 0 || index >= static_cast<int32_t>(_sizeCache.size())) return;
  _sizeCache.erase(_sizeCache.begin() + index);
}

std::vector<int32_t> LinearLayout::getVisibleIndicesAtScrollPosition(double scrollX, double scrollY,
                                                                     double width, double height,
                                                                     int32_t itemCount,
                                                                     std::vector<int32_t>* result) {
  std::vector<int32_t> local;
  std::vector<int32_t>& out = result ? *result : local;
  if (!_useVirtualLayout) {
    throw host::errors::IllegalOperationError(
        "getVisibleIndicesAtScrollPosition() may be called only if useVirtualLayout is true.");
  }
  out.clear();
  const double scroll = _vertical ? scrollY : scrollX;
  const double size = _vertical ? height : width;
  const double crossSize = _vertical ? width : height;
  prepareTypicalItem(crossSize - padCrossStart() - padCrossEnd());
  const double typicalSize = typicalAlong();
  const double step = typicalSize + _gap;
  // Rounded up so that a partly filled step counts: a view of 100 with steps of 30 needs 4 items.
  const int32_t visibleCount = host::toInt32(std::ceil(size / step));
  if (_hasVariableItemDimensions) {
    double start = padStart();
    const double endOfView = scroll + size;
    for (int32_t i = 0; i < itemCount; ++i) {
      const double cached = cachedSize(i);
      // An item's stretch includes the gap after it, so an item counts as visible while just that
      // gap is in view.
      const double next =
          start + (std::isnan(cached) ? typicalSize : cached) + gapAfter(i, itemCount);
      if (next > scroll && start < endOfView) out.push_back(i);
      if (next >= endOfView) break;
      start = next;
    }
    const int32_t length = static_cast<int32_t>(out.size());
    // Large items can leave fewer indices than visibleCount, so the range is filled up, first with
    // earlier ones. With 5 wanted and 7, 8, 9 found, stop is 5 and the result becomes 5 to 9.
    if (length > 0 && length < visibleCount) {
      const int32_t first = out.front();
      const int32_t stop = std::max(0, first - (visibleCount - length));
      for (int32_t i = first - 1; i >= stop; --i) out.insert(out.begin(), i);
    }
    const int32_t have = static_cast<int32_t>(out.size());
    // What the start of the list could not supply is added after the last index, up to itemCount.
    // If nothing was found, counting starts at 0.
    if (have < visibleCount) {
      const int32_t begin = out.empty() ? 0 : out.back() + 1;
      const int32_t end = std::min(begin + (visibleCount - have), itemCount);
      for (int32_t i = begin; i < end; ++i) out.push_back(i);
    }
    return out;
  }
  double total = itemCount * step - _gap;
  if (!std::isnan(_firstGap) && itemCount > 1) total = total - _gap + _firstGap;
  if (!std::isnan(_lastGap) && itemCount > 2) total = total - _gap + _lastGap;
  // Content shorter than the view and aligned to the middle or end has empty steps before it,
  // which take the place of items in the count. With size 100, step 25, no gap and two items at
  // the end, the offset is 2, so last is 0 - 2 + 4, limited to 1.
  int32_t indexOffset = 0;
  if (total < size) {
    if (alongEnd())
      indexOffset = host::toInt32(std::ceil((size - total) / step));
    else if (alongMiddle())
      indexOffset = host::toInt32(std::ceil((size - total) / step * 0.5));
  }
  int32_t first = std::max(0, host::toInt32(std::trunc((scroll - padStart()) / step)));
  const int32_t last = std::min(first - indexOffset + visibleCount, itemCount - 1);
  // Counting back from last keeps the range full near the end. With 4 visible and a first index of
  // 5, twenty items give 5 to 9, and eight items give 3 to 7. That is one more than visibleCount,
  // as items can be cut at both edges. With no items, last is -1 and the list stays empty.
  first = std::max(0, last - visibleCount);
  for (int32_t i = first; i <= last; ++i) out.push_back(i);
  return out;
}

host::geom::Point LinearLayout::getScrollPositionForIndex(int32_t index, const ItemList& items,
                                                          double x, double y, double width,
                                                          double height,
                                                          host::geom::Point* result) {
  host::geom::Point local;
  host::geom::Point& out = result ? *result : local;
  const bool isVirtual = _useVirtualLayout;
  const bool equalSizes = isVirtual && !_hasVariableItemDimensions;
  const double size = _vertical ? height : width;
  double typicalSize = kNaN;
  if (isVirtual) {
    prepareTypicalItem((_vertical ? width : height) - padCrossStart() - padCrossEnd());
    typicalSize = typicalAlong();
  }
  double pos = (_vertical ? y : x) + padStart();
  double lastSize = 0;
  double g = _gap;
  int64_t startOffset = 0, endOffset = 0;
  const int64_t count = static_cast<int64_t>(items.size());
  // Skips items outside the list by multiplication. With 10 before, 5 in the list and index 17,
  // startOffset is 10 and endOffset 3, so 13 steps are added and the loop walks the 5 entries. For
  // index 3, startOffset is 4 and the loop does not run.
  if (equalSizes) {
    if (index < _before) {
      startOffset = index + 1;
      lastSize = typicalSize;
    } else {
      startOffset = _before;
      endOffset = std::max<int64_t>(0, index - count - _before + 1);
      pos += endOffset * (typicalSize + _gap);
    }
    pos += startOffset * (typicalSize + _gap);
  }
  const int64_t n = equalSizes ? count + _before + _after : count;
  for (int64_t i = 0; i <= index - startOffset - endOffset; ++i) {
    const int64_t k = i + startOffset;
    g = gapAfter(k, n);
    // Entries past the end of the list stand for items not created.
    DisplayObject* item = i < count ? items[static_cast<size_t>(i)].get() : nullptr;
    if (!item) {
      const double cached = cachedSize(k);
      lastSize = _hasVariableItemDimensions && !std::isnan(cached) ? cached : typicalSize;
    } else {
      lastSize = along(*item);
      if (isVirtual) {
        if (_hasVariableItemDimensions) {
          // Measures as layout() does, so asking for a scroll position can also update the cache
          // and dispatch "change".
          if (lastSize != cachedSize(k)) {
            cacheSize(k, lastSize);
            dispatchEventWith("change");
          }
        } else if (typicalSize >= 0) {
          // Gives the item the size a pass would give it, so the position agrees with the layout.
          setAlong(*item, typicalSize);
          lastSize = typicalSize;
        }
      }
    }
    pos += lastSize + g;
  }
  // pos now lies past the wanted item and its gap; taking both back gives the item's leading edge.
  pos -= lastSize + g;
  // An item of 20 starting at 200 in a view of 100 gives 160 for the middle and 120 for the end.
  // Other values of the alignment leave the item at the leading edge of the view.
  if (_scrollPositionAlign == (_vertical ? "middle" : "center"))
    pos -= host::Math::round((size - lastSize) * 0.5);
  else if (_scrollPositionAlign == (_vertical ? "bottom" : "right"))
    pos -= size - lastSize;
  if (_vertical)
    out.setTo(0, pos);
  else
    out.setTo(pos, 0);
  return out;
}

}  // namespace widgets::layout
