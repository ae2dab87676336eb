// The shop: a popup with four tabs (skills, upgrades, stamina, recharge), each a vertical list
// of rows with a buy button, and a video button that pays premium currency. A buy the premium
// currency does not cover opens the shortage popup instead; every other buy goes through the
// local game service, and a refusal there shows "购买失败" with nothing changed.
//
// Built from the package "shopPanel" once it is loaded; its rows are kept for the panel's life
// and reused by every tab. The panel closes itself with its close button.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "com/quillmoth/ui/BaseView.h"
#include "host/core/Value.h"

namespace engine::events {
class TouchEvent;
}
namespace engine::display {
class Sprite;
}
namespace tovan::engine::display {
class ScrollContainer;
}
namespace tovan::engine::sym {
class Sym;
}

namespace com::quillmoth::ui::shop {

class ShopItem;
class TabButton;

class ShopPanel : public BaseView {
 public:
  static constexpr int32_t TAB_COUNT = 4;

  // Loads "shopPanel" and then shows tab `tab` (0 skills, 1 upgrades, 2 stamina, 3 recharge).
  explicit ShopPanel(int32_t tab);
  ~ShopPanel() override;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void assetsLoaded() override;
  // Selects tab `index` and rebuilds its list; an index outside 0 … 3 changes nothing.
  void onChange(uint32_t index);
  void onTouch(engine::events::TouchEvent* event);
  void dispose() override;

  // internal:
  int32_t _tab = 0;
  host::Ref<engine::display::Sprite> sprite;
  host::Ref<tovan::engine::display::ScrollContainer> scrollPanel;
  std::vector<host::Ref<ShopItem>> items;
  host::Ref<tovan::engine::sym::Sym> sym;
  host::Ref<TabButton> currentTabButton;
  std::vector<host::Ref<TabButton>> tabButtonVec;
  std::vector<host::Value> itemVoVos;

 private:
  // The buy button named "_buyBtn-<kind>-<id>-<pricetype>" in `row` was touched.
  void buy(const std::string& buttonName, const host::Ref<ShopItem>& row);
  void upgraded(const host::Ref<ShopItem>& row, int32_t skillType);

  // Whoever opens the shop keeps no reference: the panel holds itself until it is shown (then
  // the popup layer holds it) or disposed.
  host::Ref<ShopPanel> mSelfWhileLoading;
};

}  // namespace com::quillmoth::ui::shop
