// A text editor for text input tests: it measures 10 points per character by `lineHeight`,
// keeps its selection as told, and takes focus at once (dispatching "focusIn") unless
// `focusOnRequest` is off; clearFocus dispatches "focusOut".
#pragma once

#include <cmath>
#include <optional>
#include <string>

#include "host/core/ClassInfo.h"
#include "widgets/core/ITextEditor.h"
#include "widgets/core/WidgetControl.h"
#include "widgets/events/WidgetEventType.h"

namespace widgetstest {

// Text changes only mark the control invalid; its size follows when draw runs. The public fields
// are switches and counters that a test sets or reads directly.
class StubTextEditor : public widgets::core::WidgetControl,
                       public virtual widgets::core::IMultilineTextEditor {
 public:
  static const host::ClassInfo& staticClassInfo() {
    static const host::ClassInfo info(
        "widgetstest::StubTextEditor", &WidgetControl::staticClassInfo(), host::ClassKind::Sealed,
        [](host::PropertyTable& t) {
          // Makes the font size reachable by name, so that properties given as a map can set it.
          t.add("fontSize", &StubTextEditor::fontSize, &StubTextEditor::setFontSize);
        });
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }

  std::string text() const override { return mText; }
  void setText(const std::string& value) override {
    // Equal text neither invalidates nor dispatches, so a listener that writes the same text back
    // does not start a loop.
    if (mText == value) return;
    mText = value;
    invalidate(INVALIDATION_FLAG_DATA);
    dispatchEventWith("change");
  }
  bool displayAsPassword() const override { return mPassword; }
  void setDisplayAsPassword(bool value) override { mPassword = value; }
  int32_t maxChars() const override { return mMaxChars; }
  void setMaxChars(int32_t value) override { mMaxChars = value; }
  std::string restrict() const override { return mRestrict; }
  void setRestrict(const std::string& value) override { mRestrict = value; }
  bool isEditable() const override { return mEditable; }
  void setIsEditable(bool value) override { mEditable = value; }
  bool setTouchFocusOnEndedPhase() const override { return true; }
  int32_t selectionBeginIndex() const override { return mBegin; }
  int32_t selectionEndIndex() const override { return mEnd; }
  void setFocus(const host::geom::Point* position = nullptr) override {
    // Counts every request, also when focus is already held or focusOnRequest is off. The position
    // is replaced each time, so a request without one clears the last.
    ++focusRequests;
    focusPosition = position ? std::optional<host::geom::Point>(*position) : std::nullopt;
    if (focusOnRequest && !hasFocus) {
      // Set before the event, so a listener sees the new state, and a setFocus call from inside it
      // does not dispatch again.
      hasFocus = true;
      dispatchEventWith(widgets::events::WidgetEventType::FOCUS_IN);
    }
  }
  void clearFocus() override {
    // Without focus there is no event, so each "focusOut" follows a "focusIn" unless a test sets
    // hasFocus itself.
    if (!hasFocus) return;
    hasFocus = false;
    dispatchEventWith(widgets::events::WidgetEventType::FOCUS_OUT);
  }
  // The indices are stored as given, without clamping to the text or ordering them, and a repeated
  // range is counted again.
  void selectRange(int32_t begin, int32_t end) override {
    mBegin = begin;
    mEnd = end;
    ++selections;
  }
  host::geom::Point measureText(host::geom::Point* result = nullptr) override {
    // "abc" measures 30 by 20, and empty text 0 by 20. size() counts bytes, so a character outside
    // ASCII in UTF-8 is wider than 10.
    host::geom::Point size(10.0 * static_cast<double>(mText.size()), lineHeight);
    if (result) *result = size;
    return size;
  }
  double baseline() const override { return editorBaseline; }
  bool multiline() const override { return mMultiline; }
  void setMultiline(bool value) override { mMultiline = value; }
  int32_t fontSize() const { return mFontSize; }
  void setFontSize(int32_t value) { mFontSize = value; }

  // Assigned directly, without invalidating: a new value shows in measureText at once, but in the
  // control's size only after the next draw.
  double lineHeight = 20;
  double editorBaseline = 15;
  bool focusOnRequest = true;
  bool hasFocus = false;
  int focusRequests = 0;
  int selections = 0;
  std::optional<host::geom::Point> focusPosition;

 protected:
  void draw() override {
    const host::geom::Point size = measureText();
    // NaN means that no explicit size was set, and each axis is decided alone: "abc" with an
    // explicit width of 100 and no height becomes 100 by 20.
    setSizeInternal(std::isnan(explicitWidth) ? size.x : explicitWidth,
                    std::isnan(explicitHeight) ? size.y : explicitHeight, false);
  }

 private:
  std::string mText;
  bool mPassword = false;
  int32_t mMaxChars = 0;
  std::string mRestrict;
  bool mEditable = true;
  int32_t mBegin = 0, mEnd = 0;
  bool mMultiline = false;
  int32_t mFontSize = 12;
};

}  // namespace widgetstest
