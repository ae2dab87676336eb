/*
 * Runs the shop from loading to purchase. The constructor starts the package load, assetsLoaded
 * builds tabs and list and shows the panel, and onChange fills the list with the chosen tab's
 * records. Touches arrive at one listener, onTouch, which switches tabs, closes the panel, starts
 * a video or passes a buy button's name to buy. That method checks the price and asks NetManager;
 * the reply redraws the row, for a skill through upgraded. The callbacks hold panel and rows
 * weakly, since either may be gone by then.
 */
#include "com/quillmoth/ui/shop/ShopPanel.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/ShopCollection.h"
#include "com/quillmoth/data/SkillCollection.h"
#include "com/quillmoth/data/vo/ShopVo.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/manager/AlertMgr.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/ui/shop/CaiyuRechargePopup.h"
#include "com/quillmoth/ui/shop/ShopItem.h"
#include "com/quillmoth/ui/shop/TabButton.h"
#include "com/quillmoth/utils/Logger.h"
#include "com/quillmoth/videoad/VideoAdMgr.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "engine/textures/Texture.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/display/ScrollContainer.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::shop {

using engine::display::DisplayObject;
using host::Ref;
using tovan::engine::sym::display::SymImage;

namespace {

constexpr const char* kShopPanelPackage = "shopPanel";
// Must match the height of a row, as onChange places rows by it: the third one stands at 288.
constexpr double kRowHeight = 144;
constexpr uint32_t kSuccessColor = 0x98FFF1;
constexpr uint32_t kFailureColor = 0xFF8686;

void buttonSound() { components::sound::SoundManager::get()->playSound("button"); }

// Whole decimal number, or nothing.
std::optional<int32_t> parseId(std::string_view text) {
  // The end check rejects trailing characters: "12" gives 12, while "12a", an empty text and a
  // number beyond 32 bits give nothing. A minus sign is accepted, so callers that need an index
  // must check the sign.
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The pieces are views into `text`, which must outlive them. Running one step past the last
// character emits the final piece, so "_buyBtn-skill-4-0" gives four pieces and an empty text
// gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == sep) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

ShopPanel::ShopPanel(int32_t tab) : _tab(tab) {
  // Taken before the load starts, so the panel is already held however soon assetsLoaded is
  // called.
  mSelfWhileLoading = Ref<ShopPanel>(this);
  setAssetsScource(kShopPanelPackage, {kShopPanelPackage});
}

ShopPanel::~ShopPanel() = default;

const host::ClassInfo& ShopPanel::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.shop::ShopPanel",
                                    &BaseView::staticClassInfo());
  return info;
}

const host::ClassInfo& ShopPanel::classInfo() const { return staticClassInfo(); }

void ShopPanel::assetsLoaded() {
  // The member is emptied at once, but the local reference keeps the panel alive until this method
  // returns. If the package is missing, the early return drops that reference too, and nothing is
  // shown.
  const Ref<ShopPanel> keep = std::move(mSelfWhileLoading);
  sym = _symAssetManager ? _symAssetManager->getSym(kShopPanelPackage) : nullptr;
  if (!sym) {
    utils::Logger::error({host::Value("ShopPanel: package shopPanel is not loaded")});
    return;
  }
  sprite = sym->createSprite("spr_shop");
  addChild(sprite);
  items.clear();
  std::vector<Ref<engine::textures::Texture>> skins;
  // TabButton expects the default skin first and the selected one second. A skin that is not found
  // stays in the list as null, so the other keeps its position.
  for (const char* name : {"img_tab2", "img_tab1"}) {
    Ref<SymImage> skin = sym->createImage(name);
    skins.push_back(skin ? skin->texture() : nullptr);
  }
  // The order is the tab index that onChange branches on, so titles, TAB_COUNT and those branches
  // must change together.
  const char* titles[TAB_COUNT] = {"mc_jineng", "mc_tisheng", "mc_tili", "mc_chongzhi"};
  for (int i = 0; i < TAB_COUNT; ++i) {
    auto tab = host::make<TabButton>(skins, sym->createMovieClip(titles[i]));
    sprite->addChild(tab);
    // Tabs 130 wide would stand at 45, 175, 305 and 435. A tab draws upwards from its origin, so
    // adding its height to y leaves its top edge 10 below the sprite's y.
    tab->setX(i * tab->width() + 45);
    tab->setY(sprite->y() + tab->height() + 10);
    // onTouch reads the tab index back from the digits after the underscore.
    tab->setName("button_" + std::to_string(i));
    tabButtonVec.push_back(tab);
  }
  if (auto video = sym->createSprite("spr_shipin")) {
    video->setX(32);
    video->setY(120);
    // Inserted just above the lowest child, so the art and controls higher up stay in front of it.
    sprite->addChildAt(video, std::min(1, sprite->numChildren()));
  }
  scrollPanel = host::make<tovan::engine::display::ScrollContainer>();
  sprite->addChild(scrollPanel);
  scrollPanel->setX(32);
  scrollPanel->setY(265);
  scrollPanel->setWidth(546);
  // Shows a little over four and a half rows of 144 at once; the rest is reached by scrolling.
  scrollPanel->setHeight(675);
  scrollPanel->setHorizontalScrollPolicy("off");
  // The game gives its lists no scroll bar skins; the library's default bars would need a text
  // renderer the game never sets.
  scrollPanel->setScrollBarDisplayMode(widgets::controls::Scroller::SCROLL_BAR_DISPLAY_MODE_NONE);
  // Runs only after tabs and list exist, because onChange needs both. A negative _tab turns into a
  // huge unsigned value, which onChange rejects, leaving no tab selected and the list empty.
  onChange(static_cast<uint32_t>(_tab));
  addEventListener(engine::events::TouchEvent::TOUCH, host::Function(this, &ShopPanel::onTouch));
  show(true);
}

void ShopPanel::onChange(uint32_t index) {
  if (index >= TAB_COUNT || index >= tabButtonVec.size()) return;
  itemVoVos.clear();
  // The old tab is reset before the new one is selected. When both are the same tab it thus ends
  // up selected, and the list is simply rebuilt.
  if (currentTabButton) currentTabButton->setState(TabButton::STATE_DEFAULT);
  currentTabButton = tabButtonVec[index];
  currentTabButton->setState(TabButton::STATE_SELECT);

  if (index == 1) {
    if (const auto& user = manager::DataMgr::get().userData()) {
      // Highest skill type first; types for which the user has no record are skipped and leave no
      // gap in the list.
      for (int32_t type = 11; type >= 1; --type) {
        if (auto skill = user->getSkillVoByType(type)) itemVoVos.emplace_back(skill);
      }
    }
  } else {
    // Tab 0 lists shop type 1, tab 2 type 2 and tab 3 type 3.
    const auto& goods = data::BaseConfig::get().shopCollection;
    if (goods) {
      for (const auto& good :
           goods->getShopItemListByType(index == 0 ? 1 : static_cast<int32_t>(index)))
        itemVoVos.emplace_back(good);
    }
  }

  if (!scrollPanel) return;
  // Clears the list before it is refilled, since the next tab may need fewer rows. After six
  // records, a tab with two redraws rows 0 and 1, and the other four wait in `items`.
  scrollPanel->reset(false);
  for (size_t i = 0; i < itemVoVos.size(); ++i) {
    if (i >= items.size()) items.push_back(host::make<ShopItem>());
    const Ref<ShopItem>& row = items[i];
    row->setData(itemVoVos[i]);
    scrollPanel->addScrollContainerItem(row);
    row->setY(static_cast<double>(i) * kRowHeight);
  }
}

void ShopPanel::onTouch(engine::events::TouchEvent* event) {
  if (!event->getTouch(this, engine::events::TouchPhase::ENDED)) return;
  auto* target = dynamic_cast<DisplayObject*>(event->target());
  if (!target) return;
  // The touched object is the tab's background image, whose parent is the tab; the title clip
  // takes no touches. Tabs are handled before the SymImage check because that background is a
  // plain Image.
  if (auto* tab = dynamic_cast<TabButton*>(target->parent())) {
    const std::string& name = tab->name();
    const size_t cut = name.find('_');
    if (cut == std::string::npos) return;
    if (auto index = parseId(std::string_view(name).substr(cut + 1)); index && *index >= 0)
      onChange(static_cast<uint32_t>(*index));
    return;
  }
  if (!dynamic_cast<SymImage*>(target)) return;
  const std::string& name = target->name();
  if (name == "_btnClose") {
    buttonSound();
    removeFromParent(true);
  } else if (name == "_shipinBtn") {
    videoad::VideoAdMgr::get().showRewardedVideo();
  } else if (name == "_buyBtn") {
    // The button holding the image carries what it buys; the row is the nearest ShopItem.
    std::string buttonName;
    Ref<ShopItem> row;
    // Climbs from the image towards the root. The first matching name wins, and the climb ends at
    // the row, so it cannot pick up a name from outside it. An empty name still goes to buy, which
    // logs it.
    for (DisplayObject* up = target->parent(); up; up = up->parent()) {
      if (buttonName.empty() && up->name().rfind("_buyBtn-", 0) == 0) buttonName = up->name();
      if (auto* item = dynamic_cast<ShopItem*>(up)) {
        row = Ref<ShopItem>(item);
        break;
      }
    }
    buy(buttonName, row);
  }
}

// Turns the button name into a purchase. The name supplies only kind and id; price, type and count
// come from the configured record. `kind` stays empty when the name does not parse or the id has
// no record, and that stops the purchase before the balance is looked at.
void ShopPanel::buy(const std::string& buttonName, const Ref<ShopItem>& row) {
  const std::vector<std::string_view> parts = split(buttonName, '-');
  const std::optional<int32_t> id = parts.size() >= 3 ? parseId(parts[2]) : std::nullopt;
  std::string kind;
  int32_t itemType = 0;
  double price = 0;
  int32_t count = 0;
  if (id && parts[1] == "shop") {
    const auto& goods = data::BaseConfig::get().shopCollection;
    if (auto good = goods ? goods->getItemById(*id) : nullptr) {
      price = good->price;
      itemType = good->itemType;
      count = static_cast<int32_t>(good->num);
      // Only shop type 1 is sent as "shop"; other goods go out as "tili", and their reply does not
      // redraw the row.
      kind = good->shopType == 1 ? "shop" : "tili";
    }
  } else if (id && parts[1] == "skill") {
    const auto& skills = data::BaseConfig::get().skillCollection;
    if (auto skill = skills ? skills->getItemById(*id) : nullptr) {
      price = skill->upgradeprice;
      itemType = skill->skillType;
      kind = "skill";
    }
  }
  if (kind.empty()) {
    utils::Logger::error(
        {host::Value("ShopPanel: no goods behind the buy button"), host::Value(buttonName)});
    return;
  }
  const auto& user = manager::DataMgr::get().userData();
  if (!user) return;
  // An exact balance is enough: a price of 50 with 50 held goes on, while 51 opens the popup and
  // sends no request.
  if (price > user->diamond()) {
    host::make<CaiyuRechargePopup>(Ref<ShopPanel>(this));
    return;
  }
  host::Weak<ShopPanel> self(this);
  host::Weak<ShopItem> weakRow(row);
  manager::NetManager::get().shopBuy(kind, itemType, host::Value(price).toInt32(), count,
                                     host::Function([self, weakRow, kind, itemType](bool ok) {
                                       if (!ok) {
                                         manager::AlertMgr::showText("购买失败", kFailureColor,
                                                                     true);
                                         return;
                                       }
                                       Ref<ShopItem> item = weakRow.lock();
                                       if (kind == "skill") {
                                         Ref<ShopPanel> panel = self.lock();
                                         // A skill reply needs both panel and row; if either has
                                         // gone, it ends here without a message.
                                         if (panel && item) panel->upgraded(item, itemType);
                                         return;
                                       }
                                       if (kind == "shop" && item)
                                         item->setData(host::Value(item->shopVo()));
                                       manager::AlertMgr::showText("购买成功", kSuccessColor, true);
                                     }));
}

void ShopPanel::upgraded(const Ref<ShopItem>& row, int32_t skillType) {
  // Blocks the row until it is redrawn, so its button cannot be tapped again while it still shows
  // the old price.
  row->setTouchable(false);
  const auto& user = manager::DataMgr::get().userData();
  Ref<data::vo::SkillVo> next = user ? user->getSkillVoByType(skillType) : nullptr;
  manager::AlertMgr::showText("升级成功", kSuccessColor, true);
  Ref<tovan::engine::sym::display::SymMovieClip> clip =
      sym ? sym->createMovieClip("mc_jinengAni") : nullptr;
  if (!clip) {
    row->setData(host::Value(next));
    row->setTouchable(true);
    return;
  }
  // Moves 30 per level, the same step as the rings in ShopItem::setLevel: level 3 puts the clip at
  // 3 * 30 + 222 = 312.
  clip->setX((next ? next->skillLevel : 0) * 30.0 + 222);
  clip->setY(19);
  row->addChild(clip);
  host::Weak<ShopItem> weakRow(row);
  host::Weak<tovan::engine::sym::display::SymMovieClip> weakClip(clip);
  clip->addEventListener(engine::events::Event::COMPLETE,
                         host::Function([weakRow, weakClip, next]() {
                           if (auto c = weakClip.lock()) c->removeFromParent(true);
                           if (auto r = weakRow.lock()) {
                             r->setData(host::Value(next));
                             r->setTouchable(true);
                           }
                         }));
}

void ShopPanel::dispose() {
  // Releases the self reference when the panel is closed before its package arrived; the local
  // copy keeps the object alive to the end of this method.
  const Ref<ShopPanel> keep = std::move(mSelfWhileLoading);
  // Rows off the list are not children; they go with the panel too.
  for (const auto& row : items)
    if (row) row->dispose();
  BaseView::dispose();
}

}  // namespace com::quillmoth::ui::shop
