// A control for entering a line of text (or several, with a multi-line editor). It edits
// nothing itself: a text editor made by textEditorFactory (or
// WidgetControl::defaultTextEditorFactory) holds the text, and the text input adds what
// surrounds it: a background skin and an icon chosen by state ("enabled", "disabled",
// "focused"), a prompt shown while the text is empty (a text renderer made by promptFactory
// or WidgetControl::defaultTextRendererFactory), padding, a gap after the icon and the
// vertical alignment of the text. Without an explicit size it measures from the first
// background skin's size and the typical text.
//
// Focus: every touch on the text input targets the editor; a touch that ends on the input
// gives the editor focus with the caret at the touched character. setFocus, clearFocus and
// selectRange act on the editor, or wait for the next validation while it cannot act yet. The
// editor's "change", "enter", "focusIn" and "focusOut" become the text input's own.
//
// Children, bottom to top: background skin, icon, editor, prompt.
// Ownership: skins and icons stay their setter's (removed when another is shown, never
// disposed); the editor and the prompt renderer are the text input's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Function.h"
#include "widgets/core/IFocusDisplayObject.h"
#include "widgets/core/ITextBaselineControl.h"
#include "widgets/core/ITextEditor.h"
#include "widgets/core/ITextRenderer.h"
#include "widgets/core/PropertyProxy.h"
#include "widgets/core/WidgetControl.h"
#include "widgets/skins/StateValueSelector.h"

namespace engine::events {
class Touch;
class TouchEvent;
}  // namespace engine::events

namespace widgets::controls {

class TextInput : public core::WidgetControl,
                  public virtual core::IFocusDisplayObject,
                  public virtual core::ITextBaselineControl {
 public:
  static constexpr const char* INVALIDATION_FLAG_PROMPT_FACTORY = "promptFactory";
  static constexpr const char* STATE_ENABLED = "enabled";
  static constexpr const char* STATE_DISABLED = "disabled";
  static constexpr const char* STATE_FOCUSED = "focused";
  static constexpr const char* ALTERNATE_NAME_SEARCH_TEXT_INPUT = "widgets-search-text-input";
  static constexpr const char* VERTICAL_ALIGN_TOP = "top";
  static constexpr const char* VERTICAL_ALIGN_MIDDLE = "middle";
  static constexpr const char* VERTICAL_ALIGN_BOTTOM = "bottom";
  static constexpr const char* VERTICAL_ALIGN_JUSTIFY = "justify";

  // The class-wide style provider of text inputs (null at first).
  static host::Ref<skins::IStyleProvider> globalStyleProvider;

  TextInput();
  ~TextInput() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // With a focus manager, the control base's focus; without one, whether the editor has it.
  virtual bool hasFocus() const;
  virtual const std::string& text() const { return _text; }
  // Invalidates "data" and dispatches "change" (null by name is stored as "").
  virtual void setText(const std::string& value);
  // The editor's y plus its baseline; 0 without an editor.
  double baseline() const override;
  // Null (by name) means no prompt renderer at all.
  virtual const std::string& prompt() const { return _prompt; }
  virtual bool hasPrompt() const { return _hasPrompt; }
  virtual void setPrompt(const std::string& value);
  // Clears the prompt (null).
  virtual void clearPrompt();
  virtual const std::string& typicalText() const { return _typicalText; }
  virtual void setTypicalText(const std::string& value);
  // Handed to the editor; 0 = no limit. The text input never shortens its text.
  virtual int32_t maxChars() const { return _maxChars; }
  virtual void setMaxChars(int32_t value);
  virtual const std::string& restrict() const { return _restrict; }
  virtual void setRestrict(const std::string& value);
  virtual bool displayAsPassword() const { return _displayAsPassword; }
  virtual void setDisplayAsPassword(bool value);
  // Handed to the editor; also gates touches and focus.
  virtual bool isEditable() const { return _isEditable; }
  virtual void setIsEditable(bool value);
  // () -> ITextEditor; empty: WidgetControl::defaultTextEditorFactory.
  virtual const host::Function& textEditorFactory() const { return _textEditorFactory; }
  virtual void setTextEditorFactory(const host::Function& value);
  // () -> ITextRenderer; empty: WidgetControl::defaultTextRendererFactory.
  virtual const host::Function& promptFactory() const { return _promptFactory; }
  virtual void setPromptFactory(const host::Function& value);
  // Properties copied by name onto the editor and the prompt; made on first read. A plain
  // object given is copied into a new proxy, null gives an empty one.
  virtual core::PropertyProxy* textEditorProperties() const;
  virtual void setTextEditorProperties(const host::Value& value);
  virtual core::PropertyProxy* promptProperties() const;
  virtual void setPromptProperties(const host::Value& value);

  virtual engine::display::DisplayObject* backgroundSkin() const;
  virtual void setBackgroundSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* backgroundEnabledSkin() const;
  virtual void setBackgroundEnabledSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* backgroundFocusedSkin() const;
  virtual void setBackgroundFocusedSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* backgroundDisabledSkin() const;
  virtual void setBackgroundDisabledSkin(const host::Ref<engine::display::DisplayObject>& value);
  // (text input, state, old skin) -> skin; replaces the skin selector when set.
  virtual const host::Function& stateToSkinFunction() const { return _stateToSkinFunction; }
  virtual void setStateToSkinFunction(const host::Function& value);
  virtual engine::display::DisplayObject* defaultIcon() const;
  virtual void setDefaultIcon(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* enabledIcon() const;
  virtual void setEnabledIcon(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* disabledIcon() const;
  virtual void setDisabledIcon(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* focusedIcon() const;
  virtual void setFocusedIcon(const host::Ref<engine::display::DisplayObject>& value);
  virtual const host::Function& stateToIconFunction() const { return _stateToIconFunction; }
  virtual void setStateToIconFunction(const host::Function& value);

  virtual double gap() const { return _gap; }
  virtual void setGap(double value);
  // Reads paddingTop; writing sets all four.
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
  // "top", "bottom", "justify"; anything else centres.
  virtual const std::string& verticalAlign() const { return _verticalAlign; }
  virtual void setVerticalAlign(const std::string& value);

  // The pending selection while one waits, else the editor's; 0 without an editor.
  virtual int32_t selectionBeginIndex() const;
  virtual int32_t selectionEndIndex() const;
  // Gives the editor focus (or waits for it); ignored while invisible, focused or touched.
  virtual void setFocus();
  virtual void clearFocus();
  // A negative endIndex means beginIndex. RangeError for beginIndex < 0 or endIndex past the
  // text.
  virtual void selectRange(int32_t beginIndex, int32_t endIndex = -1);

  void setIsEnabled(bool value) override;
  void setVisible(bool value) override;
  bool isFocusEnabled() const override;
  void setIsFocusEnabled(bool value) override { WidgetControl::setIsFocusEnabled(value); }
  // Only with a focus manager whose focus is this text input: selects the whole text.
  void showFocus() override;
  void hideFocus() override { WidgetControl::hideFocus(); }
  // Every hit inside the control's hit area targets the editor.
  host::Ref<engine::display::DisplayObject> hitTest(const host::geom::Point& localPoint,
                                                    bool forTouch = false) override;

  core::IFocusManager* focusManager() const override { return WidgetControl::focusManager(); }
  void setFocusManager(const host::Ref<core::IFocusManager>& value) override {
    WidgetControl::setFocusManager(value);
  }
  core::IFocusDisplayObject* nextTabFocus() const override { return WidgetControl::nextTabFocus(); }
  void setNextTabFocus(const host::Ref<core::IFocusDisplayObject>& value) override {
    WidgetControl::setNextTabFocus(value);
  }
  core::IFocusDisplayObject* previousTabFocus() const override {
    return WidgetControl::previousTabFocus();
  }
  void setPreviousTabFocus(const host::Ref<core::IFocusDisplayObject>& value) override {
    WidgetControl::setPreviousTabFocus(value);
  }
  core::IFocusDisplayObject* focusOwner() const override { return WidgetControl::focusOwner(); }
  void setFocusOwner(const host::Ref<core::IFocusDisplayObject>& value) override {
    WidgetControl::setFocusOwner(value);
  }

  // internal:
  core::ITextEditor* textEditor() const { return _textEditor.get(); }
  core::ITextRenderer* promptTextRenderer() const { return _promptTextRenderer.get(); }
  engine::display::DisplayObject* currentBackground() const { return _currentBackground.get(); }
  engine::display::DisplayObject* currentIcon() const { return _currentIcon.get(); }
  const std::string& currentStateName() const { return _currentState; }
  static void resetForTests();

 protected:
  skins::IStyleProvider* defaultStyleProvider() const override { return globalStyleProvider.get(); }
  virtual const std::vector<std::string>& stateNames() const { return _stateNames; }
  virtual const std::string& currentState() const { return _currentState; }
  // "Invalid state: " + value + "." for a state not in stateNames.
  virtual void setCurrentState(const std::string& value);

  void draw() override;
  virtual bool autoSizeIfNeeded();
  virtual void createTextEditor();
  virtual void createPrompt();
  virtual void doPendingActions();
  virtual void refreshTextEditorProperties();
  virtual void refreshPromptProperties();
  virtual void refreshBackgroundSkin();
  virtual void refreshIcon();
  virtual void layoutChildren();
  virtual void setFocusOnTextEditorWithTouch(engine::events::Touch* touch);
  virtual void childProperties_onChange(core::PropertyProxy* proxy, const std::string& name);
  virtual void textInput_removedFromStageHandler(engine::events::Event* event);
  virtual void textInput_touchHandler(engine::events::TouchEvent* event);
  virtual void textEditor_changeHandler(engine::events::Event* event);
  virtual void textEditor_enterHandler(engine::events::Event* event);
  virtual void textEditor_focusInHandler(engine::events::Event* event);
  virtual void textEditor_focusOutHandler(engine::events::Event* event);
  void focusInHandler(engine::events::Event* event) override;
  void focusOutHandler(engine::events::Event* event) override;

 private:
  engine::display::DisplayObject* editorObject() const;
  engine::display::DisplayObject* promptObject() const;
  bool isMultilineEditor() const;
  void restoreMouseCursor();
  engine::display::DisplayObject* storedSkin(const char* state) const;
  void storeSkin(skins::StateValueSelector& selector, const char* state,
                 const host::Ref<engine::display::DisplayObject>& value, const char* flag);
  host::Ref<engine::display::DisplayObject> chooseForState(const host::Function& stateTo,
                                                           skins::StateValueSelector& selector,
                                                           engine::display::DisplayObject* old);
  void replaceProxy(host::Ref<core::PropertyProxy>& slot, const host::Value& value);

  host::Ref<core::ITextEditor> _textEditor;
  host::Ref<core::ITextRenderer> _promptTextRenderer;
  host::Ref<engine::display::DisplayObject> _currentBackground;
  host::Ref<engine::display::DisplayObject> _currentIcon;
  host::Ref<skins::StateValueSelector> _skinSelector;
  host::Ref<skins::StateValueSelector> _iconSelector;
  mutable host::Ref<core::PropertyProxy> _textEditorProperties;
  mutable host::Ref<core::PropertyProxy> _promptProperties;
  std::vector<std::string> _stateNames = {STATE_ENABLED, STATE_DISABLED, STATE_FOCUSED};
  std::string _currentState = STATE_ENABLED;
  std::string _text;
  std::string _prompt;
  bool _hasPrompt = false;
  std::string _typicalText;
  int32_t _maxChars = 0;
  std::string _restrict;
  bool _displayAsPassword = false;
  bool _isEditable = true;
  host::Function _textEditorFactory;
  host::Function _promptFactory;
  host::Function _stateToSkinFunction;
  host::Function _stateToIconFunction;
  double _gap = 0;
  double _paddingTop = 0;
  double _paddingRight = 0;
  double _paddingBottom = 0;
  double _paddingLeft = 0;
  std::string _verticalAlign = VERTICAL_ALIGN_MIDDLE;
  double _originalSkinWidth;
  double _originalSkinHeight;
  bool _textEditorHasFocus = false;
  bool _ignoreTextChanges = false;
  int32_t _touchPointID = -1;
  bool _isWaitingToSetFocus = false;
  int32_t _pendingSelectionBeginIndex = -1;
  int32_t _pendingSelectionEndIndex = -1;
  std::string _oldMouseCursor;
  bool _hasOldMouseCursor = false;
};

}  // namespace widgets::controls
