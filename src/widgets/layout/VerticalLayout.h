// Places items one below the other in one column, top to bottom (see LinearLayout).
#pragma once

#include <string>

#include "widgets/layout/LinearLayout.h"

namespace widgets::layout {

class VerticalLayout : public LinearLayout {
 public:
  static constexpr const char* VERTICAL_ALIGN_TOP = "top";
  static constexpr const char* VERTICAL_ALIGN_MIDDLE = "middle";
  static constexpr const char* VERTICAL_ALIGN_BOTTOM = "bottom";
  static constexpr const char* HORIZONTAL_ALIGN_LEFT = "left";
  static constexpr const char* HORIZONTAL_ALIGN_CENTER = "center";
  static constexpr const char* HORIZONTAL_ALIGN_RIGHT = "right";
  static constexpr const char* HORIZONTAL_ALIGN_JUSTIFY = "justify";

  VerticalLayout() : LinearLayout(true) {}

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Every item gets the same size along the layout.
  virtual bool distributeHeights() const { return _distribute; }
  virtual void setDistributeHeights(bool value);
  // Where an item ends up when scrolled to; stored without an event.
  virtual const std::string& scrollPositionVerticalAlign() const { return _scrollPositionAlign; }
  virtual void setScrollPositionVerticalAlign(const std::string& value) {
    _scrollPositionAlign = value;
  }
};

}  // namespace widgets::layout
