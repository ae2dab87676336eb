// What a control needs of a text editor: the text and its editing limits, focus with a caret
// placed near a point, the selection, a measured size and the baseline of its first line.
// Editors dispatch "change" (text changed), "enter" (Enter in a single-line editor),
// "focusIn" and "focusOut".
#pragma once

#include <cstdint>
#include <string>

#include "host/geom/Point.h"
#include "widgets/core/ITextBaselineControl.h"

namespace widgets::core {

class ITextEditor : public virtual ITextBaselineControl {
 public:
  virtual std::string text() const = 0;
  virtual void setText(const std::string& value) = 0;
  virtual bool displayAsPassword() const = 0;
  virtual void setDisplayAsPassword(bool value) = 0;
  // 0: no limit. Applies to typing only, never to text set by program.
  virtual int32_t maxChars() const = 0;
  virtual void setMaxChars(int32_t value) = 0;
  // The characters typing may enter (ranges with "-", "^" to exclude, "\" to escape).
  // Empty (or null, by name): any character.
  virtual std::string restrict() const = 0;
  virtual void setRestrict(const std::string& value) = 0;
  virtual bool isEditable() const = 0;
  virtual void setIsEditable(bool value) = 0;
  // True: the owner gives focus when a touch ends rather than when it begins.
  virtual bool setTouchFocusOnEndedPhase() const = 0;
  // In UTF-16 units.
  virtual int32_t selectionBeginIndex() const = 0;
  virtual int32_t selectionEndIndex() const = 0;
  // Focus with the caret nearest `position` (editor coordinates), or without a position.
  virtual void setFocus(const host::geom::Point* position = nullptr) = 0;
  virtual void clearFocus() = 0;
  virtual void selectRange(int32_t beginIndex, int32_t endIndex) = 0;
  // The width (x) and height (y) the editor wants, written into `result` when given.
  virtual host::geom::Point measureText(host::geom::Point* result = nullptr) = 0;
};

class IMultilineTextEditor : public virtual ITextEditor {
 public:
  virtual bool multiline() const = 0;
  virtual void setMultiline(bool value) = 0;
};

}  // namespace widgets::core
