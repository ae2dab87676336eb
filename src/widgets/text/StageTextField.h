// The native text input where the platform has none: an input text field of the native
// display list, placed on the native stage above the GPU picture, driven through the native
// text input's interface. Every property takes effect at once. The field's "change",
// "focusIn", "focusOut", "keyDown" and "keyUp" are dispatched again by the substitute (a key
// cancelled there is cancelled on the field); "complete" follows each view port or stage set
// while the field is on a stage with a view port that is not empty.
//
// Ownership: the substitute owns its text field and text format; dispose takes the field off
// the stage and drops both.
#pragma once

#include <string>

#include "host/core/Value.h"
#include "host/text/TextField.h"
#include "host/text/TextFormat.h"
#include "widgets/text/IStageText.h"

namespace widgets::text {

class StageTextField : public IStageText {
 public:
  // Multi-line (and wrapping) when `initOptions` has an own property "multiline" that is true.
  explicit StageTextField(const host::Value& initOptions = nullptr);
  ~StageTextField() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  std::string autoCapitalize() const override { return _autoCapitalize; }
  void setAutoCapitalize(const std::string& value) override { _autoCapitalize = value; }
  bool autoCorrect() const override { return _autoCorrect; }
  void setAutoCorrect(bool value) override { _autoCorrect = value; }
  uint32_t color() const override;
  void setColor(uint32_t value) override;
  bool displayAsPassword() const override;
  void setDisplayAsPassword(bool value) override;
  // Whether the field's type is "input".
  bool editable() const override;
  void setEditable(bool value) override;
  std::string fontFamily() const override;
  void setFontFamily(const std::string& value) override;
  // "italic" or "normal".
  std::string fontPosture() const override;
  void setFontPosture(const std::string& value) override;
  // 0 while unset.
  int32_t fontSize() const override;
  void setFontSize(int32_t value) override;
  // "bold" or "normal".
  std::string fontWeight() const override;
  void setFontWeight(const std::string& value) override;
  std::string locale() const override { return _locale; }
  void setLocale(const std::string& value) override { _locale = value; }
  int32_t maxChars() const override;
  void setMaxChars(int32_t value) override;
  bool multiline() const override;
  std::string restrict() const override;
  void setRestrict(const std::string& value) override;
  std::string returnKeyLabel() const override { return _returnKeyLabel; }
  void setReturnKeyLabel(const std::string& value) override { _returnKeyLabel = value; }
  int32_t selectionActiveIndex() const override;
  int32_t selectionAnchorIndex() const override;
  std::string softKeyboardType() const override { return _softKeyboardType; }
  void setSoftKeyboardType(const std::string& value) override { _softKeyboardType = value; }
  host::display::Stage* stage() const override;
  // Adds the field to the stage as its top child (or takes it off for null).
  void setStage(host::display::Stage* value) override;
  std::string text() const override;
  void setText(const std::string& value) override;
  // "start" (read back as given while the field aligns left), "end" (right), or passed on.
  std::string textAlign() const override { return _textAlign; }
  void setTextAlign(const std::string& value) override;
  const host::geom::Rectangle& viewPort() const override { return _viewPort; }
  // RangeError "The Rectangle value is not valid." for a negative or not-a-number size or
  // position.
  void setViewPort(const host::geom::Rectangle& value) override;
  bool visible() const override;
  void setVisible(bool value) override;
  void assignFocus() override;
  void selectRange(int32_t anchorIndex, int32_t activeIndex) override;
  // Error "The bitmap is null."; ArgumentError when the bitmap is not the view port's size.
  void drawViewPortToBitmapData(host::display::BitmapData* bitmap) override;
  void dispose() override;

  // internal:
  host::text::TextField* textField() const { return _textField.get(); }

 private:
  // The format as the field's default and over its whole text.
  void applyFormat();
  void dispatchCompleteIfPossible();
  void textField_eventHandler(host::events::Event* event);

  host::Ref<host::text::TextField> _textField;
  host::Ref<host::text::TextFormat> _textFormat;
  host::geom::Rectangle _viewPort;
  std::string _autoCapitalize = "none";
  bool _autoCorrect = false;
  std::string _locale = "en";
  std::string _returnKeyLabel = "default";
  std::string _softKeyboardType = "default";
  std::string _textAlign = "start";
};

}  // namespace widgets::text
