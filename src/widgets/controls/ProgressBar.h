// Shows a value between a minimum and a maximum as a fill skin over a background skin,
// growing to the right (horizontal) or upwards (vertical) from the fill's first recorded
// length to the track inside the paddings. Without an explicit size it measures its first
// background. Enabled and disabled each may have their own background and fill.
//
// With minimum equal to maximum the fill keeps its recorded length (ratio 0); without a fill
// skin nothing is sized.
//
// Ownership: skins stay their setter's; the bar removes a replaced skin without disposing it.
#pragma once

#include <string>

#include "widgets/core/WidgetControl.h"

namespace widgets::controls {

class ProgressBar : public core::WidgetControl {
 public:
  static constexpr const char* DIRECTION_HORIZONTAL = "horizontal";
  static constexpr const char* DIRECTION_VERTICAL = "vertical";

  static host::Ref<skins::IStyleProvider> globalStyleProvider;

  ProgressBar();

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  virtual const std::string& direction() const { return _direction; }
  virtual void setDirection(const std::string& value);
  virtual double value() const { return _value; }
  // Limited to minimum..maximum first; ArgumentError when minimum > maximum.
  virtual void setValue(double value);
  virtual double minimum() const { return _minimum; }
  virtual void setMinimum(double value);
  virtual double maximum() const { return _maximum; }
  virtual void setMaximum(double value);
  virtual engine::display::DisplayObject* backgroundSkin() const { return _backgroundSkin.get(); }
  virtual void setBackgroundSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* backgroundDisabledSkin() const {
    return _backgroundDisabledSkin.get();
  }
  virtual void setBackgroundDisabledSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* fillSkin() const { return _fillSkin.get(); }
  virtual void setFillSkin(const host::Ref<engine::display::DisplayObject>& value);
  virtual engine::display::DisplayObject* fillDisabledSkin() const {
    return _fillDisabledSkin.get();
  }
  virtual void setFillDisabledSkin(const host::Ref<engine::display::DisplayObject>& value);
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

  // internal:
  engine::display::DisplayObject* currentBackground() const { return _currentBackground.get(); }
  engine::display::DisplayObject* currentFill() const { return _currentFill.get(); }
  static void resetForTests();

 protected:
  skins::IStyleProvider* defaultStyleProvider() const override { return globalStyleProvider.get(); }
  void draw() override;
  virtual bool autoSizeIfNeeded();
  virtual void refreshBackground();
  virtual void refreshFill();

 private:
  void setStyle(double& field, double value);
  void setData(double& field, double value);
  // Replaces one of the four skins; `other` is the same part's skin of the other state.
  void replaceSkin(host::Ref<engine::display::DisplayObject>& field,
                   const host::Ref<engine::display::DisplayObject>& other,
                   const host::Ref<engine::display::DisplayObject>& value, bool atBottom);
  // Picks the skin of the current state, hides the other and records the first size.
  void refreshPart(host::Ref<engine::display::DisplayObject>& current,
                   const host::Ref<engine::display::DisplayObject>& enabledSkin,
                   const host::Ref<engine::display::DisplayObject>& disabledSkin,
                   double& originalWidth, double& originalHeight);

  std::string _direction = DIRECTION_HORIZONTAL;
  host::Ref<engine::display::DisplayObject> _currentBackground;
  host::Ref<engine::display::DisplayObject> _backgroundSkin;
  host::Ref<engine::display::DisplayObject> _backgroundDisabledSkin;
  host::Ref<engine::display::DisplayObject> _currentFill;
  host::Ref<engine::display::DisplayObject> _fillSkin;
  host::Ref<engine::display::DisplayObject> _fillDisabledSkin;
  double _value = 0;
  double _minimum = 0;
  double _maximum = 1;
  double _originalBackgroundWidth;
  double _originalBackgroundHeight;
  double _originalFillWidth;
  double _originalFillHeight;
  double _paddingTop = 0;
  double _paddingRight = 0;
  double _paddingBottom = 0;
  double _paddingLeft = 0;
};

}  // namespace widgets::controls
