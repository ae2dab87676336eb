// What the native text editor drives: a native text input on the native stage with the
// platform's native text input programming interface. It dispatches "change", "focusIn",
// "focusOut", "keyDown" and "keyUp" as the user edits, and "complete" once it is on a stage
// with a view port to show; on a platform with a soft keyboard also "softKeyboardActivate"
// and "softKeyboardDeactivate". Sizes and the view port are in native stage pixels.
#pragma once

#include <cstdint>
#include <string>

#include "host/events/EventDispatcher.h"
#include "host/geom/Rectangle.h"

namespace host::display {
class BitmapData;
class Stage;
}  // namespace host::display

namespace widgets::text {

class IStageText : public host::events::EventDispatcher {
 public:
  virtual std::string autoCapitalize() const = 0;
  virtual void setAutoCapitalize(const std::string& value) = 0;
  virtual bool autoCorrect() const = 0;
  virtual void setAutoCorrect(bool value) = 0;
  virtual uint32_t color() const = 0;
  virtual void setColor(uint32_t value) = 0;
  virtual bool displayAsPassword() const = 0;
  virtual void setDisplayAsPassword(bool value) = 0;
  virtual bool editable() const = 0;
  virtual void setEditable(bool value) = 0;
  virtual std::string fontFamily() const = 0;
  virtual void setFontFamily(const std::string& value) = 0;
  virtual std::string fontPosture() const = 0;
  virtual void setFontPosture(const std::string& value) = 0;
  virtual int32_t fontSize() const = 0;
  virtual void setFontSize(int32_t value) = 0;
  virtual std::string fontWeight() const = 0;
  virtual void setFontWeight(const std::string& value) = 0;
  virtual std::string locale() const = 0;
  virtual void setLocale(const std::string& value) = 0;
  virtual int32_t maxChars() const = 0;
  virtual void setMaxChars(int32_t value) = 0;
  virtual bool multiline() const = 0;
  virtual std::string restrict() const = 0;
  virtual void setRestrict(const std::string& value) = 0;
  virtual std::string returnKeyLabel() const = 0;
  virtual void setReturnKeyLabel(const std::string& value) = 0;
  virtual int32_t selectionActiveIndex() const = 0;
  virtual int32_t selectionAnchorIndex() const = 0;
  virtual std::string softKeyboardType() const = 0;
  virtual void setSoftKeyboardType(const std::string& value) = 0;
  virtual host::display::Stage* stage() const = 0;
  virtual void setStage(host::display::Stage* value) = 0;
  virtual std::string text() const = 0;
  virtual void setText(const std::string& value) = 0;
  virtual std::string textAlign() const = 0;
  virtual void setTextAlign(const std::string& value) = 0;
  virtual const host::geom::Rectangle& viewPort() const = 0;
  virtual void setViewPort(const host::geom::Rectangle& value) = 0;
  virtual bool visible() const = 0;
  virtual void setVisible(bool value) = 0;
  virtual void assignFocus() = 0;
  virtual void selectRange(int32_t anchorIndex, int32_t activeIndex) = 0;
  // The view port's pixels; the bitmap must have the view port's size.
  virtual void drawViewPortToBitmapData(host::display::BitmapData* bitmap) = 0;
  virtual void dispose() = 0;
};

}  // namespace widgets::text
