#include "widgets/core/WidgetControl.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "host/core/Error.h"
#include "host/core/Math.h"
#include "host/errors/IllegalOperationError.h"
#include "widgets/controls/text/StageTextTextEditor.h"
#include "widgets/controls/text/TextFieldTextRenderer.h"
#include "widgets/core/ValidationQueue.h"
#include "widgets/events/WidgetEventType.h"
#include "widgets/utils/display/getDisplayObjectDepthFromStage.h"
#include "widgets/utils/display/transformedBounds.h"

namespace widgets::core {

using engine::display::DisplayObject;
using engine::events::Event;
using host::Ref;
using host::geom::Point;
using host::geom::Rectangle;

namespace {
host::Function textFieldTextRendererFactory() {
  return host::Function([]() -> Ref<controls::text::TextFieldTextRenderer> {
    return host::make<controls::text::TextFieldTextRenderer>();
  });
}
host::Function stageTextTextEditorFactory() {
  return host::Function([]() -> Ref<controls::text::StageTextTextEditor> {
    return host::make<controls::text::StageTextTextEditor>();
  });
}
}  // namespace

host::Function WidgetControl::defaultTextRendererFactory = textFieldTextRendererFactory();
host::Function WidgetControl::defaultTextEditorFactory = stageTextTextEditorFactory();

namespace {
using host::kNaN;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
}  // namespace

WidgetControl::WidgetControl()
    : explicitWidth(kNaN),
      explicitHeight(kNaN),
      _styleNameList(host::make<TokenList>()),
      _maxWidth(kInfinity),
      _maxHeight(kInfinity) {
  addEventListener(Event::ADDED_TO_STAGE,
                   host::Function(this, &WidgetControl::widgetsControl_addedToStageHandler));
  addEventListener(Event::REMOVED_FROM_STAGE,
                   host::Function(this, &WidgetControl::widgetsControl_removedFromStageHandler));
  addEventListener(Event::FLATTEN,
                   host::Function(this, &WidgetControl::widgetsControl_flattenHandler));
}

WidgetControl::~WidgetControl() = default;

const host::ClassInfo& WidgetControl::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.core::WidgetControl", &Sprite::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        using W = WidgetControl;
        t.add("styleName", &W::styleName, &W::setStyleName);
        t.add("styleNameList", &W::styleNameList);
        t.add("nameList", &W::nameList);
        t.add("styleProvider", &W::styleProvider, &W::setStyleProvider);
        t.add("isQuickHitAreaEnabled", &W::isQuickHitAreaEnabled, &W::setIsQuickHitAreaEnabled);
        t.add("isInitialized", &W::isInitialized);
        t.add("isEnabled", &W::isEnabled, &W::setIsEnabled);
        t.add("minTouchWidth", &W::minTouchWidth, &W::setMinTouchWidth);
        t.add("minTouchHeight", &W::minTouchHeight, &W::setMinTouchHeight);
        t.add("minWidth", &W::minWidth, &W::setMinWidth);
        t.add("minHeight", &W::minHeight, &W::setMinHeight);
        t.add("maxWidth", &W::maxWidth, &W::setMaxWidth);
        t.add("maxHeight", &W::maxHeight, &W::setMaxHeight);
        t.add("includeInLayout", &W::includeInLayout, &W::setIncludeInLayout);
        t.add("layoutData", &W::layoutData, &W::setLayoutData);
        t.add("focusManager", &W::focusManager, &W::setFocusManager);
        t.add("focusOwner", &W::focusOwner, &W::setFocusOwner);
        t.add("isFocusEnabled", &W::isFocusEnabled, &W::setIsFocusEnabled);
        t.add("nextTabFocus", &W::nextTabFocus, &W::setNextTabFocus);
        t.add("previousTabFocus", &W::previousTabFocus, &W::setPreviousTabFocus);
        t.add("focusIndicatorSkin", &W::focusIndicatorSkin, &W::setFocusIndicatorSkin);
        t.add("focusPadding", &W::focusPadding, &W::setFocusPadding);
        t.add("focusPaddingTop", &W::focusPaddingTop, &W::setFocusPaddingTop);
        t.add("focusPaddingRight", &W::focusPaddingRight, &W::setFocusPaddingRight);
        t.add("focusPaddingBottom", &W::focusPaddingBottom, &W::setFocusPaddingBottom);
        t.add("focusPaddingLeft", &W::focusPaddingLeft, &W::setFocusPaddingLeft);
        t.add("isCreated", &W::isCreated);
        t.add("depth", &W::depth);
      });
  return info;
}
const host::ClassInfo& WidgetControl::classInfo() const { return staticClassInfo(); }

void WidgetControl::resetForTests() {
  defaultTextRendererFactory = textFieldTextRendererFactory();
  defaultTextEditorFactory = stageTextTextEditorFactory();
}

// ---- style names and provider

std::string WidgetControl::styleName() const { return _styleNameList->value(); }

void WidgetControl::setStyleName(const std::string& value) { _styleNameList->setValue(value); }

skins::IStyleProvider* WidgetControl::styleProvider() const {
  if (!_styleProviderResolved) {
    _styleProvider = Ref<skins::IStyleProvider>(defaultStyleProvider());
    _styleProviderResolved = true;
  }
  return _styleProvider.get();
}

void WidgetControl::setStyleProvider(const Ref<skins::IStyleProvider>& value) {
  if (_isInitialized) {
    throw host::errors::IllegalOperationError(
        "The styleProvider property cannot be changed after a component is initialized.");
  }
  _styleProvider = value;
  _styleProviderResolved = true;
}

// ---- simple properties

void WidgetControl::setIsEnabled(bool value) {
  if (_isEnabled == value) return;
  _isEnabled = value;
  invalidate(INVALIDATION_FLAG_STATE);
}

void WidgetControl::setMinTouchWidth(double value) {
  if (_minTouchWidth == value) return;
  _minTouchWidth = value;
  refreshHitAreaX();
}

void WidgetControl::setMinTouchHeight(double value) {
  if (_minTouchHeight == value) return;
  _minTouchHeight = value;
  refreshHitAreaY();
}

void WidgetControl::setBound(double& field, double value, const char* nanError) {
  if (field == value) return;
  if (std::isnan(value)) throw host::ArgumentError(nanError);
  field = value;
  invalidate(INVALIDATION_FLAG_SIZE);
}

void WidgetControl::setMinWidth(double value) {
  setBound(_minWidth, value, "minWidth cannot be NaN");
}
void WidgetControl::setMinHeight(double value) {
  setBound(_minHeight, value, "minHeight cannot be NaN");
}
void WidgetControl::setMaxWidth(double value) {
  setBound(_maxWidth, value, "maxWidth cannot be NaN");
}
void WidgetControl::setMaxHeight(double value) {
  setBound(_maxHeight, value, "maxHeight cannot be NaN");
}

void WidgetControl::setIncludeInLayout(bool value) {
  if (_includeInLayout == value) return;
  _includeInLayout = value;
  dispatchEventWith(events::WidgetEventType::LAYOUT_DATA_CHANGE);
}

void WidgetControl::setLayoutData(const Ref<layout::ILayoutData>& value) {
  if (_layoutData == value) return;
  const host::Function listener(this, &WidgetControl::layoutData_changeHandler);
  if (auto* old = dynamic_cast<engine::events::EventDispatcher*>(_layoutData.get()))
    old->removeEventListener(Event::CHANGE, listener);
  _layoutData = value;
  if (auto* data = dynamic_cast<engine::events::EventDispatcher*>(_layoutData.get()))
    data->addEventListener(Event::CHANGE, listener);
  dispatchEventWith(events::WidgetEventType::LAYOUT_DATA_CHANGE);
}

void WidgetControl::layoutData_changeHandler(Event*) {
  dispatchEventWith(events::WidgetEventType::LAYOUT_DATA_CHANGE);
}

// ---- focus

bool WidgetControl::implementsFocus() const {
  return dynamic_cast<const IFocusDisplayObject*>(this) != nullptr;
}

void WidgetControl::requireFocus(const char* message) const {
  if (!implementsFocus()) throw host::errors::IllegalOperationError(message);
}

void WidgetControl::setFocusManager(const Ref<IFocusManager>& value) {
  requireFocus(
      "Cannot pass a focus manager to a component that does not implement "
      "widgets.core.IFocusDisplayObject");
  if (_focusManager.get() == value.get()) return;
  _focusManager = host::Weak<IFocusManager>(value);
  const host::Function in(this, &WidgetControl::focusInHandler);
  const host::Function out(this, &WidgetControl::focusOutHandler);
  if (value) {
    addEventListener(events::WidgetEventType::FOCUS_IN, in);
    addEventListener(events::WidgetEventType::FOCUS_OUT, out);
  } else {
    removeEventListener(events::WidgetEventType::FOCUS_IN, in);
    removeEventListener(events::WidgetEventType::FOCUS_OUT, out);
  }
}

void WidgetControl::setIsFocusEnabled(bool value) {
  requireFocus(
      "Cannot enable focus on a component that does not implement "
      "widgets.core.IFocusDisplayObject");
  _isFocusEnabled = value;
}

void WidgetControl::setNextTabFocus(const Ref<IFocusDisplayObject>& value) {
  requireFocus(
      "Cannot set next tab focus on a component that does not implement "
      "widgets.core.IFocusDisplayObject");
  _nextTabFocus = host::Weak<IFocusDisplayObject>(value);
}

void WidgetControl::setPreviousTabFocus(const Ref<IFocusDisplayObject>& value) {
  requireFocus(
      "Cannot set previous tab focus on a component that does not implement "
      "widgets.core.IFocusDisplayObject");
  _previousTabFocus = host::Weak<IFocusDisplayObject>(value);
}

void WidgetControl::setFocusIndicatorSkin(const Ref<DisplayObject>& value) {
  requireFocus(
      "Cannot set focus indicator skin on a component that does not implement "
      "widgets.core.IFocusDisplayObject");
  if (_focusIndicatorSkin == value) return;
  if (_focusIndicatorSkin && _focusIndicatorSkin->parent())
    _focusIndicatorSkin->removeFromParent(false);
  _focusIndicatorSkin = value;
  if (_focusIndicatorSkin) _focusIndicatorSkin->setTouchable(false);
  IFocusManager* manager = _focusManager.get();
  if (manager && manager->focus() == dynamic_cast<IFocusDisplayObject*>(this))
    invalidate(INVALIDATION_FLAG_STYLES);
}

void WidgetControl::setFocusPaddingField(double& field, double value) {
  if (field == value) return;
  field = value;
  invalidate(INVALIDATION_FLAG_FOCUS);
}

void WidgetControl::setFocusPadding(double value) {
  setFocusPaddingTop(value);
  setFocusPaddingRight(value);
  setFocusPaddingBottom(value);
  setFocusPaddingLeft(value);
}
void WidgetControl::setFocusPaddingTop(double v) { setFocusPaddingField(_focusPaddingTop, v); }
void WidgetControl::setFocusPaddingRight(double v) { setFocusPaddingField(_focusPaddingRight, v); }
void WidgetControl::setFocusPaddingBottom(double v) {
  setFocusPaddingField(_focusPaddingBottom, v);
}
void WidgetControl::setFocusPaddingLeft(double v) { setFocusPaddingField(_focusPaddingLeft, v); }

void WidgetControl::showFocus() {
  if (!_hasFocus || !_focusIndicatorSkin) return;
  _showFocus = true;
  invalidate(INVALIDATION_FLAG_FOCUS);
}

void WidgetControl::hideFocus() {
  if (!_hasFocus || !_focusIndicatorSkin) return;
  _showFocus = false;
  invalidate(INVALIDATION_FLAG_FOCUS);
}

void WidgetControl::focusInHandler(Event*) {
  _hasFocus = true;
  invalidate(INVALIDATION_FLAG_FOCUS);
}

void WidgetControl::focusOutHandler(Event*) {
  _hasFocus = false;
  invalidate(INVALIDATION_FLAG_FOCUS);
}

void WidgetControl::refreshFocusIndicator() {
  if (!_focusIndicatorSkin) return;
  if (_hasFocus && _showFocus) {
    if (_focusIndicatorSkin->parent() == this)
      setChildIndex(_focusIndicatorSkin, numChildren() - 1);
    else
      addChild(_focusIndicatorSkin);
  } else if (_focusIndicatorSkin->parent()) {
    _focusIndicatorSkin->removeFromParent(false);
  }
  _focusIndicatorSkin->setX(_focusPaddingLeft);
  _focusIndicatorSkin->setY(_focusPaddingTop);
  _focusIndicatorSkin->setWidth(actualWidth - _focusPaddingLeft - _focusPaddingRight);
  _focusIndicatorSkin->setHeight(actualHeight - _focusPaddingTop - _focusPaddingBottom);
}

// ---- invalidation and validation

void WidgetControl::invalidate(std::string_view flag) {
  const bool isAlreadyInvalid = isInvalid();
  bool isAlreadyDelayedInvalid = false;
  if (_isValidating) isAlreadyDelayedInvalid = !_delayedInvalidationFlags.empty();
  if (flag.empty() || flag == INVALIDATION_FLAG_ALL) {
    if (_isValidating)
      _delayedInvalidationFlags.raise(INVALIDATION_FLAG_ALL);
    else
      _isAllInvalid = true;
  } else if (_isValidating) {
    _delayedInvalidationFlags.raise(flag);
  } else {
    _invalidationFlags.raise(flag);
  }
  ValidationQueue* queue = _validationQueue.get();
  if (!queue || !_isInitialized) return;
  if (_isValidating) {
    if (isAlreadyDelayedInvalid) return;
    ++_invalidateCount;
    queue->addControl(this, _invalidateCount >= 10);
    return;
  }
  if (isAlreadyInvalid) return;
  _invalidateCount = 0;
  queue->addControl(this, false);
}

bool WidgetControl::isInvalid(std::string_view flag) const {
  if (_isAllInvalid) return true;
  if (flag.empty()) return !_invalidationFlags.empty();
  return _invalidationFlags.has(flag);
}

void WidgetControl::setInvalidationFlag(std::string_view flag) { _invalidationFlags.raise(flag); }

void WidgetControl::clearInvalidationFlag(std::string_view flag) { _invalidationFlags.lower(flag); }

void WidgetControl::validate() {
  if (_isDisposed) return;
  if (!_isInitialized) initializeInternal();
  if (!isInvalid()) return;
  if (_isValidating) {
    if (ValidationQueue* queue = _validationQueue.get()) queue->addControl(this, true);
    return;
  }
  _isValidating = true;
  // Runs whether draw completes or throws. After a failure the flags stay set, those raised
  // by the draw are added, and the control waits in its queue for the next frame.
  struct ValidationEnd {
    WidgetControl& c;
    bool completed = false;
    ~ValidationEnd() {
      if (completed) {
        c._invalidationFlags.clear();
        c._isAllInvalid = false;
      }
      for (const FlagSet::Entry& e : c._delayedInvalidationFlags.entries()) {
        if (!e.raised) continue;
        if (e.name == INVALIDATION_FLAG_ALL)
          c._isAllInvalid = true;
        else
          c._invalidationFlags.raise(e.name);
      }
      c._delayedInvalidationFlags.clear();
      c._isValidating = false;
      if (!completed) {
        if (ValidationQueue* queue = c._validationQueue.get()) queue->addControl(&c, true);
      }
    }
  };
  {
    ValidationEnd end{*this};
    draw();
    end.completed = true;
  }
  if (!_hasValidated) {
    _hasValidated = true;
    dispatchEventWith(events::WidgetEventType::CREATION_COMPLETE);
  }
}

void WidgetControl::initializeInternal() {
  if (_isInitialized) return;
  initialize();
  invalidate(INVALIDATION_FLAG_ALL);
  _isInitialized = true;
  dispatchEventWith(events::WidgetEventType::INITIALIZE);
  if (skins::IStyleProvider* provider = styleProvider()) {
    const Ref<skins::IStyleProvider> keep(provider);
    provider->applyStyles(this);
  }
}

// ---- size

void WidgetControl::setWidth(double value) {
  if (explicitWidth == value) return;
  const bool valueIsNaN = std::isnan(value);
  if (valueIsNaN && std::isnan(explicitWidth)) return;
  explicitWidth = value;
  if (valueIsNaN) {
    actualWidth = scaledActualWidth = 0;
    invalidate(INVALIDATION_FLAG_SIZE);
  } else {
    setSizeInternal(value, actualHeight, true);
  }
}

void WidgetControl::setHeight(double value) {
  if (explicitHeight == value) return;
  const bool valueIsNaN = std::isnan(value);
  if (valueIsNaN && std::isnan(explicitHeight)) return;
  explicitHeight = value;
  if (valueIsNaN) {
    actualHeight = scaledActualHeight = 0;
    invalidate(INVALIDATION_FLAG_SIZE);
  } else {
    setSizeInternal(actualWidth, value, true);
  }
}

void WidgetControl::setSize(double width, double height) {
  explicitWidth = width;
  const bool widthIsNaN = std::isnan(width);
  if (widthIsNaN) actualWidth = scaledActualWidth = 0;
  explicitHeight = height;
  const bool heightIsNaN = std::isnan(height);
  if (heightIsNaN) actualHeight = scaledActualHeight = 0;
  if (widthIsNaN || heightIsNaN)
    invalidate(INVALIDATION_FLAG_SIZE);
  else
    setSizeInternal(width, height, true);
}

void WidgetControl::setScaleX(double value) {
  Sprite::setScaleX(value);
  setSizeInternal(actualWidth, actualHeight, false);
}

void WidgetControl::setScaleY(double value) {
  Sprite::setScaleY(value);
  setSizeInternal(actualWidth, actualHeight, false);
}

bool WidgetControl::setSizeInternal(double width, double height, bool canInvalidate) {
  if (!std::isnan(explicitWidth)) {
    width = explicitWidth;
  } else if (width < _minWidth) {
    width = _minWidth;
  } else if (width > _maxWidth) {
    width = _maxWidth;
  }
  if (!std::isnan(explicitHeight)) {
    height = explicitHeight;
  } else if (height < _minHeight) {
    height = _minHeight;
  } else if (height > _maxHeight) {
    height = _maxHeight;
  }
  if (std::isnan(width)) throw host::ArgumentError(ILLEGAL_WIDTH_ERROR);
  if (std::isnan(height)) throw host::ArgumentError(ILLEGAL_HEIGHT_ERROR);
  bool resized = false;
  if (actualWidth != width) {
    actualWidth = width;
    refreshHitAreaX();
    resized = true;
  }
  if (actualHeight != height) {
    actualHeight = height;
    refreshHitAreaY();
    resized = true;
  }
  const double oldScaledWidth = scaledActualWidth;
  const double oldScaledHeight = scaledActualHeight;
  scaledActualWidth = actualWidth * std::abs(scaleX());
  scaledActualHeight = actualHeight * std::abs(scaleY());
  if (oldScaledWidth != scaledActualWidth || oldScaledHeight != scaledActualHeight) resized = true;
  if (!resized) return false;
  if (canInvalidate) invalidate(INVALIDATION_FLAG_SIZE);
  dispatchEventWith(events::WidgetEventType::RESIZE);
  return true;
}

void WidgetControl::refreshHitAreaX() {
  _hitArea.width = actualWidth < _minTouchWidth ? _minTouchWidth : actualWidth;
  const double x = (actualWidth - _hitArea.width) / 2;
  _hitArea.x = std::isnan(x) ? 0 : x;
}

void WidgetControl::refreshHitAreaY() {
  _hitArea.height = actualHeight < _minTouchHeight ? _minTouchHeight : actualHeight;
  const double y = (actualHeight - _hitArea.height) / 2;
  _hitArea.y = std::isnan(y) ? 0 : y;
}

// ---- stage events

void WidgetControl::widgetsControl_addedToStageHandler(Event*) {
  _depth = utils::display::getDisplayObjectDepthFromStage(*this);
  _validationQueue =
      host::Weak<ValidationQueue>(ValidationQueue::forEngine(engine::core::Engine::current()));
  if (!_isInitialized) initializeInternal();
  if (isInvalid()) {
    _invalidateCount = 0;
    if (ValidationQueue* queue = _validationQueue.get()) queue->addControl(this, false);
  }
}

void WidgetControl::widgetsControl_removedFromStageHandler(Event*) { _depth = -1; }

void WidgetControl::widgetsControl_flattenHandler(Event*) {
  if (!stage() || !_isInitialized) {
    throw host::errors::IllegalOperationError(
        "Cannot flatten this component until it is initialized and has access to the stage.");
  }
  validate();
}

// ---- disposal, bounds, hit test

void WidgetControl::dispose() {
  _isDisposed = true;
  _validationQueue.reset();
  Sprite::dispose();
}

Rectangle WidgetControl::getBounds(const DisplayObject* targetSpace, Rectangle* resultRect) const {
  Rectangle local;
  return utils::display::transformedBounds(*this, targetSpace,
                                           Rectangle(0, 0, actualWidth, actualHeight),
                                           resultRect ? *resultRect : local);
}

Ref<DisplayObject> WidgetControl::hitTest(const Point& localPoint, bool forTouch) {
  if (!_isQuickHitAreaEnabled) return Sprite::hitTest(localPoint, forTouch);
  if (forTouch && (!visible() || !touchable())) return nullptr;
  if (const Rectangle* clip = const_cast<WidgetControl*>(this)->clipRect()) {
    if (!clip->containsPoint(localPoint)) return nullptr;
  }
  if (!_hitArea.containsPoint(localPoint)) return nullptr;
  return Ref<DisplayObject>(this);
}

}  // namespace widgets::core
