// The popups' packages: level popup, stamina tip, chests, daily reward, shop, tasks,
// handbook, settings, new monster, result, card flip, new chapter and the tutorial. Every
// action is an image named after it with its words drawn in, the deepest object on its
// area.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/Ui.h"
#include "assetgen/Random.h"

namespace art {

using namespace assetgen;
using namespace ui;

namespace {

const Color kPaper = hex(0xfff3d6);

// The title glyphs, all in the same gold: 第 关 章 on 64 x 64 cells, the numerals on 48 x 52
// cells placed at y 6. Each is drawn `drop` points below its origin.
void addGlyphs(PackageBuilder& p, bool guan, bool zhang, bool hundredAndZero, double drop = 0) {
  const Color ink = hex(0xffd75a);
  auto add = [&](const std::string& name, const char* ch, bool big) {
    p.image(name, big ? glyph(ch, 64, 64, 52, ink) : glyph(ch, 48, 52, 42, ink), 0, -drop);
  };
  add("img_di", "第", true);
  if (guan) add("img_guan", "关", true);
  if (zhang) add("img_zhang", "章", true);
  const char* names[] = {"one", "two",   "three", "four", "five",
                         "six", "seven", "eight", "nine", "ten"};
  const char* chars[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
  for (int i = 0; i < 10; ++i) add(std::string("img_") + names[i], chars[i], false);
  if (hundredAndZero) {
    add("img_hundred", "百", false);
    add("img_zero", "零", false);
  }
}

// An action image: the symbol `img` + tag, drawn as a button with its words.
Placement action(PackageBuilder& p, const std::string& name, const std::string& label, double x,
                 double y, int w, int h, const Color& base) {
  const std::string symbol = "img" + name;
  if (!p.has(symbol)) p.image(symbol, button(w, h, label, base));
  return img(symbol, x, y, name);
}

Placement closeButton(PackageBuilder& p, const std::string& name, double x, double y) {
  if (!p.has("img_close")) p.image("img_close", roundButton(64, "close", palette::red));
  return img("img_close", x, y, name);
}

// A short clip that pops a picture in and fades it out, played once.
ClipData popAndFade(const std::string& symbol, double x, double y, int frames) {
  ClipData c;
  for (int f = 0; f < frames; ++f) {
    Placement pl = img(symbol, x, y - f * 6);
    double t = f / (frames - 1.0);
    pl.scaleX = pl.scaleY = t < 0.3 ? 0.6 + t * 1.6 : 1.1 - (t - 0.3) * 0.14;
    pl.alpha = t < 0.6 ? 1 : 1 - (t - 0.6) / 0.4;
    c.frames.push_back({at(pl, 0)});
  }
  c.loop = false;
  return c;
}

struct Choice {
  std::string name, label;
  Color base;
};

// A small popup asking the player to pick one of two actions, or close it.
void choicePopup(PackageBuilder& p, const std::string& symbol, const std::string& title,
                 const std::string& message, const Choice& first, const Choice& second) {
  Image bg = panel(500, 460, kPaper, title);
  text(bg.cr(), message, 26, 250, 150, hex(0x7a4a20), hex(0xffffff), 0);
  p.image("img" + symbol.substr(3) + "_bg", std::move(bg));
  p.sprite(symbol, {img("img" + symbol.substr(3) + "_bg", 0, 0),
                    action(p, first.name, first.label, 60, 220, 380, 90, first.base),
                    action(p, second.name, second.label, 60, 330, 380, 90, second.base),
                    closeButton(p, "_btnClose", 436, 0)});
}

void chapterPopup(ArtSet& set) {
  PackageBuilder p("chapterPopup");
  addGlyphs(p, true, false, true);
  Image bg = panel(520, 560, kPaper);
  cairo_t* cr = bg.cr();
  roundedRect(cr, 60, 150, 400, 200, 16);
  setColor(cr, hex(0xf2dca0));
  cairo_fill(cr);
  text(cr, "消耗体力", 26, 160, 220, hex(0x7a4a20), hex(0xffffff), 0);
  text(cr, "三星奖励", 26, 160, 300, hex(0x7a4a20), hex(0xffffff), 0);
  p.image("img_level_bg", std::move(bg));
  // The title's glyphs stand at y 20 (64 high): the ribbon frames them with 10 points to spare.
  Image ribbon = plate(360, 84, palette::red, 30);
  p.image("img_level_ribbon", std::move(ribbon));
  p.sprite("spr_chapterPopup",
           {img("img_level_bg", 0, 0), img("img_level_ribbon", 80, 10, "_ribbon"),
            txt("_tiliTxt", 260, 190, 160, 40, 30, 0xc0392b, "left", "1"),
            txt("_caiyunTxt", 260, 270, 160, 40, 30, 0x2a8a4a, "left", "0"),
            action(p, "_btnStart", "开始挑战", 110, 400, 300, 96, palette::green),
            closeButton(p, "_btnClose", 456, 0)});
  set.packages.push_back(std::move(p));
}

void tiliTip(ArtSet& set) {
  PackageBuilder p("tiliTipPopup");
  // Each button says what it does: the first opens the recharge tab, the second the
  // stamina tab.
  choicePopup(p, "spr_tilibuzu", "体力不足", "体力不足，补充后再来挑战吧！",
              {"_btnWuxiantili", "充值彩玉", palette::gold},
              {"_btnLijichongzhi", "购买体力", palette::green});
  set.packages.push_back(std::move(p));
}

void chestBox(ArtSet& set, const Content& content) {
  PackageBuilder p("chestBoxPopup");
  // Icons stand at x = 70 + 110 i, y 142, 90 wide: the panel holds the longest chest.
  const int n = static_cast<int>(std::max<size_t>(content.longestChest, 4));
  const int w = std::min(600, 70 + 110 * (n - 1) + 90 + 70);
  if (70 + 110 * (n - 1) + 90 > w - 20)
    throw std::runtime_error("package 'chestBoxPopup': a chest of " + std::to_string(n) +
                             " skills does not fit the popup");
  Image bg = panel(w, 420, kPaper, "宝箱奖励");
  cairo_t* cr = bg.cr();
  roundedRect(cr, 40, 120, w - 80, 140, 14);
  setColor(cr, hex(0xf2dca0));
  cairo_fill(cr);
  text(cr, "恭喜获得以下道具", 24, w / 2.0, 100, hex(0x7a4a20), hex(0xffffff), 0);
  p.image("img_chest_bg", std::move(bg));
  p.sprite("spr_chestBox",
           {img("img_chest_bg", 0, 0),
            action(p, "_btnHome", "收下", (w - 240) / 2.0, 290, 240, 90, palette::green)});
  set.packages.push_back(std::move(p));
}

void dailyReward(ArtSet& set) {
  PackageBuilder p("dailyReward");
  // The panel shows today's reward large, centred at (247, 247), and the next one in the
  // smaller frame whose 90-point icon has its corner at (207, 467); the take button stands
  // below both, clear of the icons.
  Image bg = panel(500, 740, kPaper, "每日奖励");
  cairo_t* cr = bg.cr();
  glow(cr, 247, 247, 110, hex(0xffe27a, 0.55));
  roundedRect(cr, 152, 152, 190, 190, 18);
  body(cr, hex(0xf2dca0), 152, 152, 190, 190, 3);
  text(cr, "今日奖励", 26, 247, 120, hex(0x7a4a20), hex(0xffffff), 0);
  roundedRect(cr, 192, 452, 120, 120, 14);
  body(cr, hex(0xf2dca0), 192, 452, 120, 120, 2);
  text(cr, "明日奖励", 22, 252, 425, hex(0x7a4a20), hex(0xffffff), 0);
  p.image("img_daily_bg", std::move(bg));
  p.image("img_daily_get", button(240, 90, "领取", palette::green));
  p.image("img_daily_taken", button(240, 90, "已领取", hex(0x8a8f9a)));
  p.clip("mc_daily_btn", {{{at(img("img_daily_get", 0, 0, "_bthGet"), 0)},
                           {at(img("img_daily_taken", 0, 0, "_takenImg"), 0)}}});
  p.image("img_daily_stamp", word("已领取", 40, hex(0xf0474c), hex(0xffffff)));
  p.clip("mc_daily_taken", popAndFade("img_daily_stamp", 185, 225, 8));
  p.sprite("spr_dailyReward",
           {img("img_daily_bg", 0, 0), mc("mc_daily_btn", 130, 606, "_mcBtn"),
            mc("mc_daily_taken", 0, 0, "_mcGet"), closeButton(p, "_btnHome", 456, 0)});
  set.packages.push_back(std::move(p));
}

void shop(ArtSet& set) {
  PackageBuilder p("shopPanel");
  // No title ribbon: the row of tabs heads the panel.
  Image bg = panel(600, 940, kPaper);
  p.image("img_shop_bg", std::move(bg));
  p.sprite("spr_shop", {img("img_shop_bg", 0, 0), closeButton(p, "_btnClose", 540, 0)});
  // Four tabs from x 45 stay clear of the close button at x 540.
  p.image("img_tab2", button(120, 64, "", hex(0xc89a6a)));
  p.image("img_tab1", button(120, 64, "", palette::gold));
  const std::pair<const char*, const char*> tabs[] = {
      {"mc_jineng", "技能"}, {"mc_tisheng", "提升"}, {"mc_tili", "体力"}, {"mc_chongzhi", "充值"}};
  for (const auto& [clip, words] : tabs) {
    const std::string base = std::string("img_tabword_") + (clip + 3);
    p.image(base + "_on", word(words, 28, hex(0xffffff), darker(palette::gold, 0.5)));
    p.image(base + "_off", word(words, 28, hex(0xf2dca0), hex(0x6a4a20)));
    p.clip(clip, {{{at(img(base + "_on", 0, 0, "_word"), 0)},
                   {at(img(base + "_off", 0, 0, "_word"), 0)}}});
  }
  p.image("img_shipin", button(260, 84, "看视频得彩玉", palette::purple, false, 24));
  p.sprite("spr_shipin", {img("img_shipin", 0, 0, "_shipinBtn")});
  // A goods row, 144 high, 540 wide to fit the list (546 wide): name, text, rings of the
  // level (30 points apart from x 120), then price and buy button clear of the tenth ring.
  p.image("img_row_bg", plate(540, 136, hex(0xf2dca0), 14));
  p.image("img_row_numbg", plate(60, 30, hex(0x4a3a8a), 12));
  p.clip("mc_row_num", {{{at(img("img_row_numbg", 0, 0, "_numBg"), 0)}}});
  Image slots(300, 26);
  for (int i = 0; i < 10; ++i) {
    ellipse(slots.cr(), i * 30 + 3 + 12, 13, 11, 11);
    setColor(slots.cr(), hex(0x7a5a30, 0.35));
    cairo_fill(slots.cr());
  }
  p.image("img_ring_slots", std::move(slots));
  p.sprite("spr_row_rings", {img("img_ring_slots", 0, 0, "_slots")});
  Image ring(24, 24);
  ellipse(ring.cr(), 12, 12, 10, 10);
  body(ring.cr(), palette::gold, 2, 2, 20, 20, 2);
  p.image("img_jinjieguangquan", std::move(ring));
  p.image("img_row_other", plate(80, 30, palette::red, 12));
  p.sprite("spr_row_other", {img("img_row_other", 0, 0, "_tag")});
  Image gem(34, 34);
  polygon(gem.cr(), {{17, 2}, {32, 13}, {17, 32}, {2, 13}});
  body(gem.cr(), palette::green, 2, 2, 30, 30, 2);
  p.image("img_row_gem", std::move(gem));
  p.image("img_buy", button(120, 64, "购买", palette::green, false, 26));
  p.button("btn_buy", {img("img_buy", 0, 0, "_buyBtn")});
  p.sprite("spr_row_price", {img("img_row_gem", 0, 4, "_gem"),
                             txt("_moneyTxt", 38, 2, 90, 36, 26, 0x2a8a4a, "left", "0"),
                             btn("btn_buy", 0, 44, "_buyBtn")});
  p.sprite(
      "spr_item",
      {img("img_row_bg", 0, 4, "_rowBg"), txt("_nameTxt", 120, 14, 260, 36, 28, 0x7a2a10, "left"),
       txt("_instuTxt", 120, 52, 260, 50, 20, 0x5a3a20, "left"),
       mc("mc_row_num", 20, 100, "_numMc"), txt("_numTxt", 20, 100, 60, 30, 20, 0xffffff, "center"),
       spr("spr_row_rings", 120, 104, "_jinjieMc"), spr("spr_row_other", 452, 8, "_otherSpr"),
       spr("spr_row_price", 418, 24, "_caiyuSpr")});
  Image spark(60, 60);
  glow(spark.cr(), 30, 30, 30, palette::gold);
  starPath(spark.cr(), 30, 30, 26, 8, 4);
  setColor(spark.cr(), hex(0xffffff));
  cairo_fill(spark.cr());
  p.image("img_upgrade_spark", std::move(spark), 30, 30);
  p.clip("mc_jinengAni", popAndFade("img_upgrade_spark", 0, 0, 10));
  choicePopup(p, "spr_caiyuBuzu", "彩玉不足", "彩玉不足，要补充一些吗？",
              {"_caiyuBuyBtn", "购买彩玉", palette::gold},
              {"_shipinBtn", "看视频得彩玉", palette::purple});
  set.packages.push_back(std::move(p));
}

void tasks(ArtSet& set) {
  PackageBuilder p("task");
  // The list stands at (37, 88), 458 × 460, in the popup: the paper frames it with a margin.
  p.image("img_task_bg", panel(532, 600, kPaper, "任务"));
  p.image("img_task_list", plate(478, 480, hex(0xf2dca0), 16));
  p.sprite("spr_task", {img("img_task_bg", 0, 0), img("img_task_list", 27, 78, "_backImg"),
                        closeButton(p, "_btnHome", 472, 0)});
  // A task row, 150 high and as wide as the list. The claim image sits three sprites deep
  // inside the claim clip, which sits in a box of the row.
  p.image("img_taskrow_bg", plate(450, 140, hex(0xfff8e8), 14));
  p.image("img_task_get", button(130, 64, "领取", palette::green, false, 26));
  p.image("img_task_wait", button(130, 64, "未完成", hex(0x8a8f9a), false, 22));
  p.sprite("spr_task_get3", {img("img_task_get", 0, 0, "_bthGet")});
  p.sprite("spr_task_get2", {spr("spr_task_get3", 0, 0, "_getC")});
  p.sprite("spr_task_get1", {spr("spr_task_get2", 0, 0, "_getB")});
  p.clip("mc_task_btn", {{{at(spr("spr_task_get1", 0, 0, "_getA"), 0)},
                          {at(img("img_task_wait", 0, 0, "_waitImg"), 0)}}});
  p.sprite("spr_task_btnbox", {mc("mc_task_btn", 0, 0, "_mcBtn")});
  p.sprite("spr_item", {img("img_taskrow_bg", 0, 5, "_rowBg"),
                        txt("_taskNameTxt", 16, 16, 280, 36, 28, 0x7a2a10, "left"),
                        txt("_taskReqTxt", 16, 58, 290, 32, 20, 0x5a3a20, "left"),
                        txt("_taskRewardTxt", 16, 96, 280, 32, 22, 0x2a8a4a, "left"),
                        spr("spr_task_btnbox", 308, 44, "_btnBox")});
  p.image("img_claim_word", word("领取成功", 36, hex(0xffd75a), hex(0x7a2a10)));
  p.clip("mc_lingqu", popAndFade("img_claim_word", -80, -20, 10));
  set.packages.push_back(std::move(p));
}

void handbook(ArtSet& set) {
  PackageBuilder p("tujianPopup");
  // The list scrolls in a window at (67, 140), 450 x 590: the panel frames it with the same
  // margin on both sides and ends just below it.
  p.image("img_book_bg", panel(584, 770, kPaper, "怪物图鉴"));
  p.image("img_book_bar", plate(320, 30, hex(0x4a3a8a), 14));
  Image fill(312, 22);
  roundedRect(fill.cr(), 0, 0, 312, 22, 10);
  shade(fill.cr(), palette::green, 0, 0, 312, 22);
  p.image("img_book_fill", std::move(fill));
  Image mask(312, 22);
  roundedRect(mask.cr(), 0, 0, 312, 22, 10);
  setColor(mask.cr(), hex(0xffffff));
  cairo_fill(mask.cr());
  p.image("img_book_mask", std::move(mask));
  p.sprite("spr_book_progress",
           {img("img_book_bar", 0, 0, "_barBg"), img("img_book_fill", 4, 4, "_progressImg"),
            img("img_book_mask", 4, 4, "_progressMaskImg"),
            txt("_progressTxt", 330, -2, 120, 34, 24, 0x7a2a10, "left", "0/14")});
  p.sprite("spr_tujian",
           {img("img_book_bg", 0, 0), spr("spr_book_progress", 67, 100, "_progressSpr"),
            closeButton(p, "_btnClose", 524, 0)});
  // An entry is 140 x 145, three to a row of 440 and four rows to the window: the enemy stands
  // with its feet at y 110 on a slot 115 high, and the clear band under the slot leaves room
  // for the head of a large enemy (160 high, its top 40 above its entry) in the row below.
  Image slot(140, 145);
  {
    Image face = plate(140, 115, hex(0xf2dca0), 14);
    cairo_set_source_surface(slot.cr(), face.surface(), 0, 0);
    cairo_paint(slot.cr());
  }
  p.image("img_book_slot", std::move(slot));
  Image lock(140, 115);
  roundedRect(lock.cr(), 0, 0, 140, 115, 14);
  setColor(lock.cr(), hex(0x1c1840, 0.6));
  cairo_fill(lock.cr());
  text(lock.cr(), "?", 56, 70, 78, hex(0xffffff), hex(0x1c1840), 3);
  p.image("img_book_lock", std::move(lock));
  p.sprite("spr_item",
           {img("img_book_slot", 0, 0, "_itemImg"), img("img_book_lock", 0, 0, "_lockImg")});
  set.packages.push_back(std::move(p));
}

void settings(ArtSet& set) {
  PackageBuilder p("setting");
  p.image("img_setting_bg", panel(500, 560, kPaper, "设置"));
  p.image("img_sound_on", button(340, 84, "音效：开", palette::green));
  p.image("img_sound_off", button(340, 84, "音效：关", hex(0x8a8f9a)));
  p.clip("mc_sound_btn", {{{at(img("img_sound_on", 0, 0, "_onImg"), 0)},
                           {at(img("img_sound_off", 0, 0, "_offImg"), 0)}}});
  p.sprite("spr_setting_panel",
           {img("img_setting_bg", 0, 0), mc("mc_sound_btn", 80, 120, "_soundBtn"),
            action(p, "_tutorialImg", "新手教学", 80, 230, 340, 84, palette::water),
            action(p, "_staffImg", "制作团队", 80, 340, 340, 84, palette::purple),
            closeButton(p, "_btnClose", 436, 0)});
  Image staff = panel(500, 640, kPaper, "制作团队");
  const char* lines[] = {"策划　守城小组", "美术　守城小组", "程序　守城小组", "音效　守城小组",
                         "感谢您的游玩！"};
  for (int i = 0; i < 5; ++i)
    text(staff.cr(), lines[i], 30, 250, 170 + i * 80, hex(0x7a4a20), hex(0xffffff), 0);
  // A tap anywhere on the panel closes it: a quiet line at its foot says so.
  text(staff.cr(), "点击面板关闭", 20, 250, 590, hex(0xa08060), hex(0xffffff), 0);
  p.image("img_staff_panel", std::move(staff));
  set.packages.push_back(std::move(p));
}

void newMonster(ArtSet& set) {
  PackageBuilder p("newMonster");
  Image bg = panel(470, 640, kPaper);
  cairo_t* cr = bg.cr();
  roundedRect(cr, 149, 114, 174, 168, 16);  // the box the enemy's animation plays in
  shade(cr, palette::sky, 149, 114, 174, 168);
  outline(cr, palette::water, 3);
  cairo_new_path(cr);
  for (int i = 0; i < 3; ++i)
    text(cr,
         i == 0   ? "生命"
         : i == 1 ? "攻击"
                  : "速度",
         24, 110, 340 + i * 44, hex(0x7a4a20), hex(0xffffff), 0);
  p.image("img_monster_bg", std::move(bg));
  p.image("img_monster_title", word("新敌人出现", 40, hex(0xffd75a), hex(0x7a2a10)));
  p.sprite("spr_new_monster_panel",
           {img("img_monster_bg", 0, 0), img("img_monster_title", 120, 30, "_titleImg"),
            txt("_hpTxt", 160, 316, 200, 34, 26, 0xc0392b, "left"),
            txt("_attackTxt", 160, 360, 200, 34, 26, 0xc0392b, "left"),
            txt("_speedTxt", 160, 404, 200, 34, 26, 0xc0392b, "left"),
            txt("_descTxt", 40, 450, 390, 70, 22, 0x5a3a20, "left"),
            action(p, "_btnOk", "知道了", 115, 530, 240, 84, palette::green)});
  set.packages.push_back(std::move(p));
}

void result(ArtSet& set) {
  PackageBuilder p("result");
  // The popup lifts its layout 100 points and then centres itself by half its size, which
  // holds the middle only for a layout whose top edge is at y 100: everything is drawn from
  // there down, the title glyphs (placed at y 182 or 20) and the star bursts included.
  constexpr double kDrop = 100;
  addGlyphs(p, true, false, true, kDrop);
  // Won: the stars stand where the bursts play, 100 below (135, 105), (270, 84) and
  // (416, 102); the title's glyphs 100 below y 182.
  Image win = panel(550, 640, kPaper);
  text(win.cr(), "获得彩玉", 26, 200, 300, hex(0x7a4a20), hex(0xffffff), 0);
  p.image("img_win_bg", std::move(win));
  p.image("img_result_star", starIcon(84, true), 42, 42);
  p.image("img_result_star_off", starIcon(84, false), 42, 42);
  const double sx[] = {135, 270, 416}, sy[] = {105, 84, 102};
  ClipData stars;
  for (int n = 0; n <= 3; ++n) {
    std::vector<Placement> row;
    for (int s = 0; s < 3; ++s)
      row.push_back(at(img(s < n ? "img_result_star" : "img_result_star_off", sx[s], sy[s]), s));
    stars.frames.push_back(row);
  }
  stars.objCount = {{"img_result_star", 3}, {"img_result_star_off", 3}};
  stars.loop = false;
  p.clip("mc_result_stars", std::move(stars));
  p.sprite("spr_result_popup_win",
           {img("img_win_bg", 0, kDrop), mc("mc_result_stars", 0, kDrop, "_starMc"),
            txt("_diamondTxt", 270, 280 + kDrop, 140, 40, 30, 0x2a8a4a, "left", "0"),
            action(p, "_btnNext", "下一关", 125, 336 + kDrop, 300, 92, palette::green),
            action(p, "_btnAgain", "再玩一次", 40, 440 + kDrop, 225, 84, palette::water),
            action(p, "_btnHome", "返回地图", 285, 440 + kDrop, 225, 84, palette::iron),
            action(p, "_btnShop", "商店", 40, 534 + kDrop, 225, 84, palette::gold),
            action(p, "_btnShare", "分享", 285, 534 + kDrop, 225, 84, palette::purple)});
  // Lost: the title 100 below y 20, a sad word, a pointing hand at the retry button; no "next".
  Image lose = panel(550, 600, hex(0xe8e0f0));
  text(lose.cr(), "挑战失败", 44, 275, 150, hex(0x8a8f9a), hex(0x2a2350), 3);
  p.image("img_lose_bg", std::move(lose));
  p.image("img_result_hand", pointingHand(), 18, 0);
  ClipData point;
  for (int f = 0; f < 8; ++f)
    point.frames.push_back(
        {at(img("img_result_hand", 0, 8 * std::sin(f * std::numbers::pi / 4), "_hand"), 0)});
  p.clip("mc_result_hand", std::move(point));
  p.sprite("spr_result_popup_lose",
           {img("img_lose_bg", 0, kDrop),
            action(p, "_btnAgain", "再玩一次", 40, 230 + kDrop, 225, 84, palette::water),
            mc("mc_result_hand", 152, 336 + kDrop, "_btnHand"),
            action(p, "_btnHome", "返回地图", 285, 230 + kDrop, 225, 84, palette::iron),
            action(p, "_btnShop", "商店", 40, 420 + kDrop, 225, 84, palette::gold),
            action(p, "_btnShare", "分享", 285, 420 + kDrop, 225, 84, palette::purple)});
  set.packages.push_back(std::move(p));
}

void flipCard(ArtSet& set) {
  PackageBuilder p("flipCard");
  // The board covers the result popup it opens over (550 x 640): the cards at the top, then
  // the prices and the six skills a card may hold, then the way out.
  Image board = panel(600, 660, kPaper, "翻牌奖励");
  {
    cairo_t* cr = board.cr();
    text(cr, "第一张免费，第二张 50 彩玉，第三张 100 彩玉", 22, 300, 310, hex(0x7a4a20),
         hex(0xffffff), 0);
    roundedRect(cr, 60, 340, 480, 160, 16);
    setColor(cr, hex(0xf2dca0));
    cairo_fill(cr);
    text(cr, "可能获得", 24, 300, 380, hex(0x7a4a20), hex(0xffffff), 0);
    const int skills[] = {3001, 3011, 3021, 3031, 3041, 3051};
    for (int i = 0; i < 6; ++i) {
      const Image icon = goodIcon(skills[i]);
      const SavedState saved(cr);
      cairo_translate(cr, 84 + 74 * i, 400);
      cairo_scale(cr, 64 / 90.0, 64 / 90.0);
      cairo_set_source_surface(cr, icon.surface(), 0, 0);
      cairo_paint(cr);
    }
  }
  p.image("img_flip_board", std::move(board));
  p.sprite("spr_clipCrad", {img("img_flip_board", 0, 0),
                            action(p, "_btnHome", "离开", 180, 536, 240, 84, palette::iron)});
  // A card: dealt face up (frame 0, its icon above it), its turn-over clip narrows the face
  // and opens on the back, whose image "_backImg" (two levels below the card) takes the touch.
  // A card is drawn around its origin: the popup deals them 150 apart from x 150 on a board 600
  // wide, so that the row stands in the middle with a gap between the cards, and a turn
  // narrows a card about its centre. The star on the back stands above the middle, clear of
  // the price badge hung on the card's lower edge.
  Image back(140, 180), face(140, 180);
  for (Image* im : {&back, &face}) {
    cairo_t* cr = im->cr();
    roundedRect(cr, 3, 3, 134, 174, 14);
    body(cr, im == &back ? palette::purple : hex(0xfff8e8), 3, 3, 134, 174, 3);
    if (im == &back) {
      starPath(cr, 70, 70, 34, 14, 5);
      body(cr, palette::gold, 36, 36, 68, 68, 2);
    }
  }
  p.image("img_card_back", std::move(back), 70, 90);
  p.image("img_card_face", std::move(face), 70, 90);
  ClipData turn;
  for (double s : {1.0, 0.6, 0.2}) {
    Placement pl = img("img_card_face", 0, 0, "_face");
    pl.scaleX = s;
    turn.frames.push_back({at(pl, 0)});
  }
  for (double s : {0.2, 0.6, 1.0}) {
    Placement pl = img("img_card_back", 0, 0, s == 1.0 ? "_backImg" : "_turning");
    pl.scaleX = s;
    turn.frames.push_back({at(pl, 0)});
  }
  turn.loop = false;
  p.clip("mc_card_turn", std::move(turn));
  Image light(190, 230);
  glow(light.cr(), 95, 115, 110, hex(0xffe27a, 0.8));
  p.image("img_card_light", std::move(light), 95, 115);
  ClipData shine;
  for (int f = 0; f < 8; ++f) {
    Placement pl = img("img_card_light", 0, 0, "_light");
    pl.alpha = 0.5 + 0.5 * std::sin(f * std::numbers::pi / 4);
    shine.frames.push_back({at(pl, 0)});
  }
  p.clip("mc_card_light", std::move(shine));
  p.sprite("spr_card_icon", {});
  p.sprite("spr_icon",
           {mc("mc_card_light", 0, 0, "_lightMc"), mc("mc_card_turn", 0, 0, "_iconBgMc"),
            spr("spr_card_icon", 0, 0, "_iconSpr")});
  // The price badge: the popup hangs it 40 left of a card's centre and 70 below it; it shows
  // the premium-currency gem and the price, centred under the card.
  Image priceBg = plate(112, 44, hex(0x2a2350), 20, 0.92);
  {
    cairo_t* cr = priceBg.cr();
    polygon(cr, {{24, 6}, {38, 17}, {24, 38}, {10, 17}});
    body(cr, palette::green, 8, 5, 32, 34, 2);
    gloss(cr, 10, 5, 28, 16, 0.5);
  }
  p.image("img_price_bg", std::move(priceBg));
  p.image("img_price50", word("50", 28, hex(0xffe27a), hex(0x2a2350)));
  p.image("img_price100", word("100", 28, hex(0xffe27a), hex(0x2a2350)));
  p.clip("mc_card_price",
         {{{at(img("img_price_bg", -16, 0, "_bg"), 0), at(img("img_price50", 40, 6, "_n"), 0)},
           {at(img("img_price_bg", -16, 0, "_bg"), 0), at(img("img_price100", 32, 6, "_n"), 0)}}});
  p.sprite("spr_caiyu", {mc("mc_card_price", 0, 0, "_numMc")});
  p.image("img_add_one", word("+1", 44, hex(0xffd75a), hex(0x7a2a10)));
  p.clip("mc_addOne", popAndFade("img_add_one", -30, -30, 10));
  set.packages.push_back(std::move(p));
}

void newChapter(ArtSet& set) {
  PackageBuilder p("newChapterPopup");
  addGlyphs(p, false, true, false);
  // Tall enough to hold the lowest star movie (at y 524, shown after the popup is centred), so
  // the popup keeps its size and stays in the middle when the stars come.
  Image bg = panel(560, 580, kPaper);
  text(bg.cr(), "新章节开启", 44, 280, 250, hex(0xc0392b), hex(0xffffff), 3);
  p.image("img_newchapter_bg", std::move(bg));
  p.sprite("spr_newChapterPopup", {img("img_newchapter_bg", 0, 0),
                                   action(p, "_btnGo", "出发", 150, 360, 260, 96, palette::green)});
  set.packages.push_back(std::move(p));
}

void tutorial(ArtSet& set) {
  PackageBuilder p("tutorial");
  // The talk panel spans the top of the screen down past the first enemy's feet (y 240), so
  // no enemy peeks out under it; the skip button stands on its top left corner at (20, 20),
  // so the text starts below the button.
  p.image("img_tutorial_box", panel(600, 256, kPaper));
  p.sprite("spr_tutorial_panel", {img("img_tutorial_box", 0, 0, "_box"),
                                  txt("_roleTxt", 30, 96, 540, 140, 26, 0x4a2a10, "left")});
  p.image("img_skip", button(140, 64, "跳过", palette::iron, false, 28));
  p.button("btn_skip", {img("img_skip", 0, 0, "_skipBtn")});
  p.image("img_hand", pointingHand(), 18, 4);
  // Each exercise's drag, in cells of 80 from the hand's origin.
  const std::vector<std::vector<std::pair<double, double>>> paths = {
      {{0, 0}, {80, 0}, {160, 0}},
      {{0, 0}, {0, 80}, {0, 160}},
      {{0, 0}, {80, 0}, {80, 80}, {160, 80}},
      {{0, 0}, {80, 80}, {160, 0}, {240, 80}}};
  for (size_t k = 0; k < paths.size(); ++k) {
    ClipData drag;
    for (const auto& [x, y] : paths[k])
      for (int hold = 0; hold < 4; ++hold)
        drag.frames.push_back({at(img("img_hand", x, y, "_hand"), 0)});
    p.clip("mc_hand" + std::to_string(k + 1), std::move(drag));
  }
  set.packages.push_back(std::move(p));
}

}  // namespace

void buildPanelPackages(ArtSet& set, const Content& content) {
  chapterPopup(set);
  tiliTip(set);
  chestBox(set, content);
  dailyReward(set);
  shop(set);
  tasks(set);
  handbook(set);
  settings(set);
  newMonster(set);
  result(set);
  flipCard(set);
  newChapter(set);
  tutorial(set);
}

}  // namespace art
