// A light push button: one skin, an optional disabled skin and an optional centred one-line
// caption (yellow, 12 points, with a dark outline). A touch that begins on it shrinks the
// content to 90 % about the button's nominal centre; one that ends while still pressed fires a
// bubbling "triggered"; a move outside the button's stage bounds cancels the press for good.
// While disabled it ignores its touches and shows its disabled skin, or half its alpha
// without one.
//
// Ownership: the button holds its content sprite, which holds the shown skin and the caption.
// dispose disposes the caption and both skins and drops them; a second call does nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"

namespace engine::events {
class TouchEvent;
}

namespace tovan::engine::display {

class Button : public ::engine::display::DisplayObjectContainer {
 public:
  // Points a touch may leave the button's bounds before the press is cancelled.
  static constexpr double MAX_DRAG_DIST = 0;
  // The pressed content's offset per point of nominal size: (1 - 0.9) / 2 as the original
  // arithmetic gave it, one unit in the last place below 0.05.
  static constexpr double PRESS_OFFSET = 0.04999999999999999;

  // A null skin throws the null-reference error. No font (or an empty one) means "Verdana".
  explicit Button(const host::Ref<::engine::display::DisplayObject>& skin,
                  std::optional<std::string> text = std::nullopt, std::string textFont = {});

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The caption's text; none while there is no caption.
  virtual std::optional<std::string> text() const;
  // Makes the caption on first use, sizes it to the button and centres it.
  virtual void setText(std::string_view value);
  virtual ::engine::text::TextField* textField() const { return _textfield.get(); }
  // An existing caption takes the font at once; otherwise the next caption is made in it.
  virtual void setTextFont(std::string value);
  virtual ::engine::display::Sprite* content() const { return _content.get(); }
  virtual ::engine::display::DisplayObject* skin() const { return _skin.get(); }
  // Shown only from the next change of `enabled`.
  virtual void setDisabledSkin(const host::Ref<::engine::display::DisplayObject>& value);
  virtual bool enabled() const { return _enabled; }
  virtual void setEnabled(bool value);

  void dispose() override;

 protected:
  virtual void resetContents();
  virtual void onTouch(::engine::events::TouchEvent* event);
  virtual void createTextfield();

 private:
  void layoutTextField();

  bool _enabled = true;
  host::Ref<::engine::display::DisplayObject> _skin;
  host::Ref<::engine::display::DisplayObject> _disabledSkin;
  host::Ref<::engine::display::Sprite> _content;
  host::Ref<::engine::text::TextField> _textfield;
  std::string _textFont;
  bool _isDown = false;
  double _w;
  double _h;
  bool _disposed = false;
};

}  // namespace tovan::engine::display
