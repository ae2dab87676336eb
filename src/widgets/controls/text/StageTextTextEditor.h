// The library's text editor: the user edits in a native text input placed over the editor on
// the native stage, above everything the GPU draws. While the input has the keyboard it is
// shown; otherwise it is hidden and a snapshot of its pixels, shown by an image child, stands
// in its place, so the text takes part in the display list's order, clipping and alpha. A
// hidden text field on the native stage (the measuring field) holds the same text and font
// and gives the editor's size, its baseline and the character under a touch.
//
// Where the platform has no native text input class the editor drives StageTextField, an
// input text field of the native display list, through the same interface. On a desktop the
// native input is placed 2 units up and left of the editor and is 4 units larger, as the
// field's own gutter asks.
//
// Focus and selection requests made before the native input reported "complete" wait for it
// and are carried out after the next validation. Every frame `render` moves the native input
// to follow the editor, also when an ancestor moved.
//
// Ownership: the editor owns the native input, the measuring field, the snapshot image and
// its texture; the snapshot's bitmap lives during one refresh.
#pragma once

#include <cstdint>
#include <string>

#include "host/geom/Point.h"
#include "host/text/TextField.h"
#include "widgets/core/ITextEditor.h"
#include "widgets/core/WidgetControl.h"
#include "widgets/text/IStageText.h"

namespace engine::display {
class Image;
}
namespace host::events {
class Event;
class KeyboardEvent;
}  // namespace host::events

namespace widgets::controls::text {

class StageTextTextEditor : public core::WidgetControl, public virtual core::IMultilineTextEditor {
 public:
  static constexpr const char* INVALIDATION_FLAG_POSITION = "position";

  StageTextTextEditor();
  ~StageTextTextEditor() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  std::string text() const override { return _text; }
  // Invalidates "data" and dispatches "change" (null by name is stored as ""). Never shortened
  // to maxChars.
  void setText(const std::string& value) override;
  // The pending selection while one waits, else the native input's; 0 without one.
  int32_t selectionBeginIndex() const override;
  int32_t selectionEndIndex() const override;
  // The measuring field's first-line ascent; 0 without it.
  double baseline() const override;
  virtual const std::string& autoCapitalize() const { return _autoCapitalize; }
  virtual void setAutoCapitalize(const std::string& value);
  virtual bool autoCorrect() const { return _autoCorrect; }
  virtual void setAutoCorrect(bool value);
  virtual uint32_t color() const { return _color; }
  virtual void setColor(uint32_t value);
  // The native input's colour while disabled.
  virtual uint32_t disabledColor() const { return _disabledColor; }
  virtual void setDisabledColor(uint32_t value);
  bool displayAsPassword() const override { return _displayAsPassword; }
  void setDisplayAsPassword(bool value) override;
  bool isEditable() const override { return _isEditable; }
  void setIsEditable(bool value) override;
  bool setTouchFocusOnEndedPhase() const override { return true; }
  virtual const std::string& fontFamily() const { return _fontFamily; }
  virtual void setFontFamily(const std::string& value);
  virtual const std::string& fontPosture() const { return _fontPosture; }
  virtual void setFontPosture(const std::string& value);
  virtual int32_t fontSize() const { return _fontSize; }
  virtual void setFontSize(int32_t value);
  virtual const std::string& fontWeight() const { return _fontWeight; }
  virtual void setFontWeight(const std::string& value);
  virtual const std::string& locale() const { return _locale; }
  virtual void setLocale(const std::string& value);
  int32_t maxChars() const override { return _maxChars; }
  void setMaxChars(int32_t value) override;
  // A change makes a new native input at the next validation.
  bool multiline() const override { return _multiline; }
  void setMultiline(bool value) override;
  std::string restrict() const override { return _restrict; }
  void setRestrict(const std::string& value) override;
  virtual const std::string& returnKeyLabel() const { return _returnKeyLabel; }
  virtual void setReturnKeyLabel(const std::string& value);
  virtual const std::string& softKeyboardType() const { return _softKeyboardType; }
  virtual void setSoftKeyboardType(const std::string& value);
  virtual const std::string& textAlign() const { return _textAlign; }
  virtual void setTextAlign(const std::string& value);

  void setFocus(const host::geom::Point* position = nullptr) override;
  void clearFocus() override;
  void selectRange(int32_t beginIndex, int32_t endIndex) override;
  host::geom::Point measureText(host::geom::Point* result = nullptr) override;

  void setX(double value) override;
  void setY(double value) override;
  void render(engine::core::RenderSupport& support, double parentAlpha) override;
  void dispose() override;

  // internal:
  widgets::text::IStageText* stageText() const { return _stageText.get(); }
  engine::display::Image* textSnapshot() const { return _textSnapshot.get(); }
  host::text::TextField* measureTextField() const { return _measureTextField.get(); }
  bool stageTextHasFocus() const { return _stageTextHasFocus; }
  bool stageTextIsComplete() const { return _stageTextIsComplete; }

 protected:
  void initialize() override;
  void draw() override;
  virtual void commit();
  virtual host::geom::Point measure(host::geom::Point* result = nullptr);
  virtual void layout(bool sizeInvalid);
  virtual bool autoSizeIfNeeded();
  virtual void refreshMeasureProperties();
  virtual void refreshStageTextProperties();
  virtual void doPendingActions();
  virtual void texture_onRestore();
  virtual void refreshSnapshot();
  virtual void refreshViewPort();
  virtual void disposeStageText();
  virtual void createStageText();
  virtual void textEditor_removedFromStageHandler(engine::events::Event* event);
  virtual void stageText_changeHandler(host::events::Event* event);
  virtual void stageText_completeHandler(host::events::Event* event);
  virtual void stageText_focusInHandler(host::events::Event* event);
  virtual void stageText_focusOutHandler(host::events::Event* event);
  virtual void stageText_keyDownHandler(host::events::KeyboardEvent* event);
  virtual void stageText_keyUpHandler(host::events::KeyboardEvent* event);
  virtual void stageText_softKeyboardActivateHandler(host::events::Event* event);
  virtual void stageText_softKeyboardDeactivateHandler(host::events::Event* event);

 private:
  // The gutter offset g (2 on a desktop, else 0).
  double gutter() const { return _stageTextIsTextField ? 2 : 0; }
  // Native pixels per stage pixel of the engine's drawing: the screen's density when the
  // engine draws at high resolution, else 1.
  double nativeScaleFactor() const;
  // The native input's font size for the editor's present scale on the stage.
  int32_t stageTextFontSize() const;
  // Places the native input at the editor's present position, keeping its size.
  void followEditor();
  void forEachStageTextListener(bool add);

  host::Ref<widgets::text::IStageText> _stageText;
  host::Ref<engine::display::Image> _textSnapshot;
  host::Ref<host::text::TextField> _measureTextField;
  std::string _text;
  std::string _autoCapitalize = "none";
  bool _autoCorrect = false;
  uint32_t _color = 0x000000;
  uint32_t _disabledColor = 0x999999;
  bool _displayAsPassword = false;
  bool _isEditable = true;
  std::string _fontFamily;
  std::string _fontPosture = "normal";
  int32_t _fontSize = 12;
  std::string _fontWeight = "normal";
  std::string _locale = "en";
  int32_t _maxChars = 0;
  bool _multiline = false;
  std::string _restrict;
  std::string _returnKeyLabel = "default";
  std::string _softKeyboardType = "default";
  std::string _textAlign = "start";
  bool _needsNewTexture = false;
  bool _ignoreStageTextChanges = false;
  bool _stageTextIsTextField = false;
  bool _stageTextHasFocus = false;
  bool _isWaitingToSetFocus = false;
  int32_t _pendingSelectionBeginIndex = -1;
  int32_t _pendingSelectionEndIndex = -1;
  bool _stageTextIsComplete = false;
};

}  // namespace widgets::controls::text
