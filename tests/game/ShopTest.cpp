// The shop and the shortage popup on the headless stage with the generated art and the game's
// own tables: tabs and reused rows, buying each kind through the game service, refusals, the
// shortage popup and the list dragged by a finger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapScreens.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/SkillCollection.h"
#include "com/quillmoth/data/vo/ShopVo.h"
#include "com/quillmoth/data/vo/SkillVo.h"
#include "com/quillmoth/manager/PopupMgr.h"
#include "com/quillmoth/ui/BaseLoaderCache.h"
#include "com/quillmoth/ui/shop/CaiyuRechargePopup.h"
#include "com/quillmoth/ui/shop/ShopItem.h"
#include "com/quillmoth/ui/shop/ShopPanel.h"
#include "com/quillmoth/ui/shop/TabButton.h"
#include "engine/display/Stage.h"
#include "engine/text/TextField.h"
#include "host/ext/FakeServices.h"
#include "support/Golden.h"
#include "tovan/engine/display/ScrollContainer.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace {

using com::quillmoth::manager::DataMgr;
using com::quillmoth::manager::PopupMgr;
using com::quillmoth::ui::shop::CaiyuRechargePopup;
using com::quillmoth::ui::shop::ShopItem;
using com::quillmoth::ui::shop::ShopPanel;
using engine::display::DisplayObject;
using engine::display::DisplayObjectContainer;
using host::Ref;

class ShopTest : public maptest::MapScreenTest {
 protected:
  // Opens the shop on `tab` and waits until it has grown to full size.
  Ref<ShopPanel> open(int tab) {
    host::make<ShopPanel>(tab);
    Ref<ShopPanel> shop;
    runUntil([&] {
      shop = top<ShopPanel>();
      return shop && shop->touchable();
    });
    return shop;
  }
  // The newest popup when it is a T.
  template <class T>
  static Ref<T> top() {
    return PopupMgr::dialogs.empty() ? nullptr
                                     : Ref<T>(dynamic_cast<T*>(PopupMgr::dialogs.back().get()));
  }
  static int selectedTab(const ShopPanel& shop) {
    for (size_t i = 0; i < shop.tabButtonVec.size(); ++i)
      if (shop.tabButtonVec[i] == shop.currentTabButton) return static_cast<int>(i);
    return -1;
  }
  // The rows the list shows, in order.
  static std::vector<Ref<ShopItem>> rows(const ShopPanel& shop) {
    std::vector<Ref<ShopItem>> out;
    for (const auto& item : shop.scrollPanel->items())
      out.push_back(Ref<ShopItem>(dynamic_cast<ShopItem*>(item.get())));
    return out;
  }
  static std::string name(const ShopItem& row) {
    return row._nameTxt ? row._nameTxt->text() : "<none>";
  }
  // Taps the buy button of row `i` (the image inside the renamed button).
  void buy(const ShopPanel& shop, size_t i) {
    const Ref<ShopItem> row = rows(shop).at(i);
    ASSERT_TRUE(row->_buyCaiyuBtn && row->_buyCaiyuBtn->stage()) << name(*row);
    auto* button = dynamic_cast<DisplayObjectContainer*>(row->_buyCaiyuBtn.get());
    ASSERT_TRUE(button);
    Ref<DisplayObject> image = find(*button, "_buyBtn");
    ASSERT_TRUE(image);
    tap(*image);
  }
  // The floating messages shown so far that are still up.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    collectTexts(*alerts, out);
    return out;
  }
  static void collectTexts(const DisplayObjectContainer& root, std::vector<std::string>& out) {
    for (int i = 0; i < root.numChildren(); ++i) {
      Ref<DisplayObject> child = root.getChildAt(i);
      if (auto* text = dynamic_cast<engine::text::TextField*>(child.get())) {
        out.push_back(text->text());
      } else if (auto* container = dynamic_cast<DisplayObjectContainer*>(child.get())) {
        collectTexts(*container, out);
      }
    }
  }
  static int visibleRings(const ShopItem& row) {
    int n = 0;
    for (const auto& ring : row.guanQuanVec)
      if (ring->visible() && ring->parent()) ++n;
    return n;
  }
  static Ref<com::quillmoth::data::vo::SkillVo> skill(int id) {
    return com::quillmoth::data::BaseConfig::get().skillCollection->getItemById(id);
  }
};

TEST_F(ShopTest, EachTabListsItsRecordsInReusedRows) {
  login();
  Ref<ShopPanel> shop = open(3);
  ASSERT_TRUE(shop);
  // The recharge tab: no payment service here, so no goods, and the video button above.
  EXPECT_EQ(selectedTab(*shop), 3);
  EXPECT_TRUE(rows(*shop).empty());
  EXPECT_TRUE(find(*shop, "_shipinBtn"));

  shop->onChange(0);
  const std::vector<Ref<ShopItem>> skills = rows(*shop);
  ASSERT_EQ(skills.size(), 6u);
  EXPECT_EQ(name(*skills[0]), "地雷×3");
  EXPECT_EQ(skills[1]->y(), 144);
  shop->onChange(2);
  const std::vector<Ref<ShopItem>> stamina = rows(*shop);
  ASSERT_EQ(stamina.size(), 2u);
  EXPECT_EQ(stamina[0], skills[0]);  // the same row objects, kept for the panel's life
  EXPECT_EQ(shop->items.size(), 6u);
  EXPECT_EQ(name(*stamina[1]), "体力×5");
  EXPECT_EQ(stamina[0]->_numMc->parent(), nullptr);  // stamina has no owned count

  shop->onChange(1);
  const std::vector<Ref<ShopItem>> upgrades = rows(*shop);
  ASSERT_EQ(upgrades.size(), 11u);
  EXPECT_EQ(upgrades.front()->_itemVo.as<com::quillmoth::data::vo::SkillVo>()->skillType, 11);
  EXPECT_EQ(upgrades.back()->_itemVo.as<com::quillmoth::data::vo::SkillVo>()->skillType, 1);

  shop->onChange(7);  // no such tab: nothing changes
  EXPECT_EQ(selectedTab(*shop), 1);
  EXPECT_EQ(rows(*shop).size(), 11u);

  tap(*shop->tabButtonVec[2]);
  EXPECT_EQ(selectedTab(*shop), 2);
  EXPECT_EQ(rows(*shop).size(), 2u);
}

TEST_F(ShopTest, ARowShowsTheRingsOfItsLevelAndNoButtonAtTheTop) {
  login();
  Ref<ShopPanel> shop = open(1);
  ASSERT_TRUE(shop);
  const Ref<ShopItem> row = rows(*shop).at(0);
  row->setData(host::Value(skill(1105)));
  EXPECT_EQ(visibleRings(*row), 5);
  row->setData(host::Value(skill(1102)));  // a reused row showing a lower level
  EXPECT_EQ(visibleRings(*row), 2);
  EXPECT_EQ(row->_buyCaiyuBtn->name(), "_buyBtn-skill-1102-0");
  EXPECT_NE(row->_caiyuSpr->parent(), nullptr);
  row->setData(host::Value(skill(1110)));
  EXPECT_EQ(visibleRings(*row), 10);
  EXPECT_EQ(row->_caiyuSpr->parent(), nullptr);  // no buy button at level 10
}

TEST_F(ShopTest, BuyingEachKindChangesTheStoreAndTheRow) {
  login({{"diamond", 100}, {"token", 5}, {"skillNum1", 1}});
  Ref<ShopPanel> shop = open(0);
  ASSERT_TRUE(shop);
  // Three mines for 30.
  buy(*shop, 0);
  EXPECT_EQ(stored("diamond"), 70);
  EXPECT_EQ(stored("skillNum1"), 4);
  EXPECT_EQ(rows(*shop)[0]->_numTxt->text(), "4");
  EXPECT_EQ(messages().back(), "购买成功");

  // One stamina for 10, above the limit.
  shop->onChange(2);
  buy(*shop, 0);
  EXPECT_EQ(stored("diamond"), 60);
  EXPECT_EQ(stored("token"), 6);

  // An upgrade of skill 11 (the first upgrade row) for its price; the row waits for its clip.
  shop->onChange(1);
  const Ref<ShopItem> row = rows(*shop).front();
  const int price = skill(1101)->upgradeprice;
  buy(*shop, 0);
  EXPECT_EQ(stored("diamond"), 60 - price);
  EXPECT_EQ(stored("skill11"), 2);
  EXPECT_FALSE(row->touchable());
  EXPECT_EQ(messages().back(), "升级成功");
  EXPECT_TRUE(find(*row, "mc_jinengAni") || row->numChildren() > 2);
  ASSERT_TRUE(runUntil([&] { return row->touchable(); }));
  EXPECT_EQ(visibleRings(*row), 2);
  EXPECT_EQ(row->_buyCaiyuBtn->name(), "_buyBtn-skill-1102-0");
}

TEST_F(ShopTest, ThePriceMustBeCoveredAndARefusalChangesNothing) {
  const int price = 30;  // three mines
  struct Case {
    int diamond;
    int storedDiamond;  // what the store holds when the buy arrives
    bool bought, shortage;
  };
  const Case cases[] = {
      {price, price, true, false},          // exactly the balance buys
      {price - 1, price - 1, false, true},  // one short: the shortage popup
      {price, 0, false, false},             // the service refuses: "购买失败"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diamond);
    login({{"diamond", c.diamond}, {"skillNum1", 0}});
    Ref<ShopPanel> shop = open(0);
    ASSERT_TRUE(shop);
    tovan::util::LSOManager::put("diamond", c.storedDiamond);
    buy(*shop, 0);
    EXPECT_EQ(stored("skillNum1"), c.bought ? 3 : 0);
    EXPECT_EQ(stored("diamond"), c.bought ? 0 : c.storedDiamond);
    EXPECT_EQ(static_cast<bool>(top<CaiyuRechargePopup>()), c.shortage);
    if (!c.bought && !c.shortage) {
      EXPECT_EQ(messages().back(), "购买失败");
    }
    while (!PopupMgr::dialogs.empty()) PopupMgr::dialogs.back()->removeFromParent(true);
    frames(40);
  }
}

TEST_F(ShopTest, ABuyButtonThatNamesNoGoodsIsIgnored) {
  login({{"diamond", 100}});
  Ref<ShopPanel> shop = open(0);
  ASSERT_TRUE(shop);
  for (const char* bad :
       {"_buyBtn-shop-x-0", "_buyBtn-shop-999-0", "_buyBtn-gold-1-0", "_buyBtn"}) {
    SCOPED_TRACE(bad);
    rows(*shop)[0]->_buyCaiyuBtn->setName(bad);
    buy(*shop, 0);
    EXPECT_EQ(stored("diamond"), 100);
    EXPECT_EQ(top<ShopPanel>(), shop);
  }
}

TEST_F(ShopTest, TheVideoButtonAsksForARewardedVideoThatPays) {
  Ref<host::ext::FakeServices> services = fakeServices();
  login({{"diamond", 0}});
  Ref<ShopPanel> shop = open(3);
  ASSERT_TRUE(shop);
  tap(*find(*shop, "_shipinBtn"));
  EXPECT_EQ(services->calls(), std::vector<std::string>{"video.showRewardedVideo(Default)"});
  frames(static_cast<int>(services->script().showFrames) + 1);
  EXPECT_EQ(stored("diamond"), services->script().video.reward);
  EXPECT_EQ(top<ShopPanel>(), shop);
}

TEST_F(ShopTest, TheShortagePopupLeadsToTheRechargeTabOrAVideoOrCloses) {
  Ref<host::ext::FakeServices> services = fakeServices();
  login({{"diamond", 0}});
  Ref<ShopPanel> shop = open(0);
  ASSERT_TRUE(shop);
  auto openPopup = [&] {
    buy(*shop, 0);
    Ref<CaiyuRechargePopup> popup;
    runUntil([&] {
      popup = top<CaiyuRechargePopup>();
      return popup && popup->touchable();
    });
    return popup;
  };
  Ref<CaiyuRechargePopup> popup = openPopup();
  ASSERT_TRUE(popup);
  services->clearCalls();
  tap(*find(*popup, "_shipinBtn"));
  EXPECT_EQ(services->calls(), std::vector<std::string>{"video.showRewardedVideo(Default)"});
  EXPECT_EQ(top<CaiyuRechargePopup>(), popup);  // a video does not close it
  tap(*find(*popup, "_btnClose"));
  EXPECT_EQ(top<ShopPanel>(), shop);
  EXPECT_EQ(selectedTab(*shop), 0);

  popup = openPopup();
  ASSERT_TRUE(popup);
  tap(*find(*popup, "_caiyuBuyBtn"));
  EXPECT_EQ(top<ShopPanel>(), shop);
  EXPECT_EQ(selectedTab(*shop), 3);
  // The shop's package is still there: the popup only borrowed it.
  EXPECT_TRUE(com::quillmoth::ui::BaseLoaderCache::getLoader("shopPanel")->getSym("shopPanel"));
  shop->onChange(0);
  EXPECT_EQ(rows(*shop).size(), 6u);
  tap(*find(*shop, "_btnClose"));
  EXPECT_TRUE(PopupMgr::dialogs.empty());
}

TEST_F(ShopTest, TheListIsDraggedVerticallyAndSnapsBackAtBothEnds) {
  login();
  Ref<ShopPanel> shop = open(1);  // eleven rows of 144 in a window 675 high
  ASSERT_TRUE(shop);
  auto& list = *shop->scrollPanel;
  frames(2);
  const double max = list.maxVerticalScrollPosition();
  ASSERT_GT(max, 0);
  const host::geom::Rectangle r = list.getBounds(engine->stage());
  const double x = r.x + r.width / 2, y = r.y + r.height / 2;
  // Up and to the left: the list scrolls down its rows, never sideways.
  drag({{x, y}, {x - 20, y - 60}, {x - 40, y - 120}, {x - 60, y - 180}});
  frames(60);
  EXPECT_GT(list.verticalScrollPosition(), 100);
  EXPECT_LE(list.verticalScrollPosition(), max);
  EXPECT_EQ(list.horizontalScrollPosition(), 0);
  // Pulled down past the top, it comes back to the first row.
  list.setVerticalScrollPosition(0);
  drag({{x, y - 200}, {x, y - 100}, {x, y}, {x, y + 100}});
  frames(60);
  EXPECT_EQ(list.verticalScrollPosition(), 0);
  // Pushed up past the end, it comes back to the last.
  list.setVerticalScrollPosition(max);
  drag({{x, y + 200}, {x, y + 100}, {x, y}, {x, y - 100}});
  frames(60);
  EXPECT_EQ(list.verticalScrollPosition(), max);
}

TEST_F(ShopTest, TheShopLooksAsDrawn) {
  login({{"diamond", 500}, {"skill11", 4}});
  Ref<ShopPanel> shop = open(0);
  ASSERT_TRUE(shop);
  const char* goldens[] = {"shop_tab_skills", "shop_tab_upgrades", "shop_tab_stamina",
                           "shop_tab_recharge"};
  for (uint32_t tab = 0; tab < 4; ++tab) {
    shop->onChange(tab);
    frames(2);
    EXPECT_TRUE(testsupport::matchesGolden(*screenshot(), "game", goldens[tab], 8)) << tab;
  }
  // Skill 11 upgraded: its clip plays over the row.
  shop->onChange(1);
  buy(*shop, 0);
  frames(2);
  EXPECT_TRUE(testsupport::matchesGolden(*screenshot(), "game", "shop_upgrade", 8));
  runUntil([&] { return rows(*shop)[0]->touchable(); });
  // The shortage popup over the shop.
  DataMgr::get().userData()->setDiamond(0);
  shop->onChange(0);
  buy(*shop, 0);
  frames(15);
  EXPECT_TRUE(testsupport::matchesGolden(*screenshot(), "game", "shop_shortage", 8));
}

}  // namespace
