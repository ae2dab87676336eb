// The packages of the screens: "compoents" (the shared parts: bars, the skill panel, the
// talk box, the pause panel), "effect" (the meteor shower) and the chapter map's
// "chapterView" and "chapter1" ... "chapter7".
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <sstream>
#include <stdexcept>

#include "art/Ui.h"
#include "assetgen/Random.h"

namespace art {

using namespace assetgen;
using namespace ui;

Content readContent(const std::string& contentDir) {
  auto load = [&](const std::string& table, pugi::xml_document& doc) {
    std::string path = contentDir + "/tables/" + table + ".xml";
    if (!doc.load_file(path.c_str())) throw std::runtime_error("cannot read " + path);
    return doc.document_element();
  };
  Content c;
  pugi::xml_document chapters, talks;
  for (pugi::xml_node n : load("levelchapter", chapters).children()) {
    if (n.type() != pugi::node_element) continue;
    c.chapterNames.push_back(n.attribute("chaptername").value());
    for (const char* key : {"stars15", "stars30", "stars45"}) {
      std::string list = n.attribute(key).value();
      size_t count = list.empty() ? 0 : std::count(list.begin(), list.end(), ',') + 1;
      c.longestChest = std::max(c.longestChest, count);
    }
  }
  if (c.chapterNames.size() != 7)
    throw std::runtime_error(contentDir + "/tables/levelchapter.xml: expected 7 chapters");
  for (pugi::xml_node n : load("npc", talks).children())
    if (n.type() == pugi::node_element)
      c.highestSpeaker = std::max(c.highestSpeaker, n.attribute("npc").as_int());
  return c;
}

namespace {

const char* const kNumerals[] = {"一", "二", "三", "四", "五", "六", "七"};

// The talks' speaker who leads the enemy horde (npc.xml): drawn in the enemies' style.
constexpr int kHordeChief = 3;

// A character bust for the talk box: speaker 1 is the village girl; the other villagers vary
// in robe, hair and hat so each reads as its own person.
Image portrait(int speaker) {
  if (speaker == kHordeChief) return hordeChiefPortrait();
  Image img(220, 250);
  cairo_t* cr = img.cr();
  Random rnd(700 + speaker);
  const Color robes[] = {palette::red,    palette::water, palette::green,
                         palette::purple, palette::wood,  palette::iron};
  const Color robe = robes[(speaker - 1) % 6];
  const Color hair = speaker == 1 ? hex(0x5a3420) : mix(hex(0xdddddd), hex(0x3a2a20), rnd.unit());
  ellipse(cr, 110, 250, 95, 80);  // shoulders
  body(cr, robe, 15, 170, 190, 160, 3);
  gloss(cr, 15, 170, 190, 80, 0.3);
  ellipse(cr, 110, 120, 62, 70);  // face
  body(cr, palette::skin, 48, 50, 124, 140, 3);
  {
    const SavedState saved(cr);  // hair over the top of the head
    cairo_arc(cr, 110, 110, 68, std::numbers::pi * 1.05, std::numbers::pi * 1.95);
    cairo_close_path(cr);
    body(cr, hair, 42, 40, 136, 80, 3);
  }
  if (speaker == 1) {  // braids
    for (double x : {48.0, 172.0}) {
      ellipse(cr, x, 150, 14, 40);
      body(cr, hair, x - 14, 110, 28, 80, 2.5);
    }
  } else if (speaker % 2 == 0) {  // a hat
    polygon(cr, {{40, 62}, {180, 62}, {110, 0}});
    body(cr, darker(robe, 0.2), 40, 0, 140, 62, 3);
  } else {  // a beard
    ellipse(cr, 110, 178, 44, 30);
    body(cr, hex(0xeeeeee), 66, 148, 88, 60, 2.5);
  }
  for (double x : {88.0, 132.0}) {  // eyes
    ellipse(cr, x, 122, 7, 9);
    setColor(cr, hex(0x2a2350));
    cairo_fill(cr);
    ellipse(cr, x + 2, 119, 2.5, 2.5);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
  }
  cairo_arc(cr, 110, 150, 14, 0.2 * std::numbers::pi, 0.8 * std::numbers::pi);  // smile
  cairo_set_line_width(cr, 3);
  setColor(cr, hex(0x8a3a2a));
  cairo_stroke(cr);
  return img;
}

// A bar of the chapter map: the interface's violet with a gold edge towards the map.
Image mapBar(int height, bool edgeOnTop) {
  Image bar(640, height);
  cairo_t* cr = bar.cr();
  cairo_rectangle(cr, 0, 0, 640, height);
  shade(cr, hex(0x4a3a8a), 0, 0, 640, height);
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, edgeOnTop ? 0 : height - 6, 640, 6);
  setColor(cr, palette::gold);
  cairo_fill(cr);
  return bar;
}

void buildCompoents(ArtSet& set, const Content& content) {
  PackageBuilder p("compoents");
  // Loading overlay symbol: a turning ring and its word, drawn from the symbol's origin (the
  // overlay's own quad dims the stage and centres the symbol).
  {
    Image ring(120, 120);
    cairo_t* cr = ring.cr();
    for (int i = 0; i < 12; ++i) {
      double a = i * std::numbers::pi / 6;
      ellipse(cr, 60 + std::cos(a) * 44, 60 + std::sin(a) * 44, 9, 9);
      setColor(cr, mix(palette::gold, hex(0xffffff), i / 12.0));
      cairo_fill(cr);
    }
    p.image("img_loading_ring", std::move(ring), 60, 60);
    p.image("img_loading_word", word("加载中…", 32, hex(0xffffff), hex(0x2a2350)));
    p.sprite("spr_loading",
             {img("img_loading_ring", 95, 60, "_ring"), img("img_loading_word", 25, 140)});
  }
  // Alert popup, drawn from the symbol's origin: the alert centres it on the stage.
  p.image("img_alert_bg", panel(500, 320, hex(0xfff3d6), "提示"));
  p.image("img_alert_cancel", button(190, 80, "取消", palette::iron));
  p.image("img_alert_confirm", button(190, 80, "确定", palette::green));
  p.sprite("spr_alert_popup",
           {img("img_alert_bg", 0, 0), txt("_txt", 30, 80, 440, 110, 28, 0x5a3410, "center"),
            img("img_alert_cancel", 40, 210, "_cancelBtn"),
            img("img_alert_confirm", 270, 210, "_confirmBtn")});
  // Background of floating messages (stretched when the words are wider): near black and
  // opaque, so that the messages' light reds and pinks read on any screen.
  p.image("img_Kuangti_QingTaiTiShi", plate(280, 56, hex(0x16122c), 24, 0.96));
  // Level number plate at the battle's top left.
  p.image("img_level_plate", plate(200, 60, hex(0x4a3a8a), 26, 0.9));
  p.sprite("spr_ShuZhiKuang_GuanKa",
           {img("img_level_plate", 10, 10),
            txt("_missionTxt", 20, 20, 180, 40, 30, 0xffffff, "center", "第1关")});
  // Pause button (its inner image is the touch target).
  p.image("img_pause", roundButton(72, "pause", palette::water));
  p.button("btn_game_pause", {img("img_pause", 0, 0, "_pauseBtn")});

  // Skill panel: six slots on a wooden shelf that fills the 104 points between the grid's
  // bottom row (y 1032) and the stage's bottom edge, so no element is hidden. Each slot shows
  // its skill's picture (the shop's icon): bright while uses are left, faded on the empty look.
  {
    Image shelf(640, 104);
    cairo_t* cr = shelf.cr();
    roundedRect(cr, 0, 0, 640, 116, 16);
    body(cr, palette::wood, 0, 0, 640, 116, 3);
    gloss(cr, 0, 0, 640, 30, 0.3);
    p.image("img_skill_shelf", std::move(shelf));
    p.image("img_skill_slot", plate(98, 96, hex(0x5a3a20), 16));
    const int skillIcons[6] = {3001, 3011, 3021, 3031, 3041, 3051};
    Image flag(40, 30);
    cr = flag.cr();
    polygon(cr, {{2, 2}, {38, 2}, {38, 28}, {20, 21}, {2, 28}});
    body(cr, palette::red, 0, 0, 40, 30, 2);
    p.image("img_skill_flag", std::move(flag));
    std::vector<Placement> panelChildren = {img("img_skill_shelf", 0, -104, "_shelf")};
    for (int i = 0; i < 6; ++i) {
      const std::string k = std::to_string(i + 1);
      const Image picture = goodIcon(skillIcons[i]);
      for (const bool isEmpty : {false, true}) {
        Image look(88, 88);
        cr = look.cr();
        roundedRect(cr, 3, 3, 82, 82, 16);
        shade(cr, isEmpty ? hex(0x5b5f6a) : palette::sky, 0, 0, 88, 88);
        outline(cr, isEmpty ? hex(0x5b5f6a) : palette::water, 3);
        cairo_new_path(cr);
        {
          const SavedState saved(cr);
          cairo_translate(cr, 8, 8);
          cairo_scale(cr, 0.8, 0.8);
          cairo_set_source_surface(cr, picture.surface(), 0, 0);
          cairo_paint_with_alpha(cr, isEmpty ? 0.35 : 1);
        }
        p.image("img_skill_icon" + k + (isEmpty ? "_empty" : ""), std::move(look));
      }
      p.clip("mc_skill_icon" + k,
             framesOf({"img_skill_icon" + k, "img_skill_icon" + k + "_empty"}, "_look"));
      p.clip("mc_skill_slot" + k,
             {{{at(img("img_skill_slot", 0, 0, "_slot"), 0),
                at(mc("mc_skill_icon" + k, 5, 4, "_iconMc"), 0),
                at(img("img_skill_flag", 62, -4, "_flagMc"), 0),
                at(txt("_numTxt", 60, -3, 42, 26, 20, 0xffffff, "center", "0"), 0),
                // A second text field of the clip: instance 1 of the text symbol.
                at(txt("_plusTxt", 4, 68, 90, 28, 22, 0xfff2a0, "center", "+"), 1)}}});
      panelChildren.push_back(mc("mc_skill_slot" + k, 8 + i * 105, -100, "_skillMc" + k));
    }
    p.sprite("spr_skill_panel", panelChildren);
  }
  // Strength bar of enemies: a dark frame and the red nine-slice fill, made as wide as the
  // bar of full strength (42 points) so that an enemy not yet hit shows a full bar; the fill
  // sits 4 points inside the frame on every side.
  {
    Image bg(50, 14), fill(42, 6);
    cairo_t* cr = bg.cr();
    roundedRect(cr, 0.5, 0.5, 49, 13, 5);
    setColor(cr, hex(0x1c1840, 0.85));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xffffff, 0.8));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cr = fill.cr();
    roundedRect(cr, 0, 0, 42, 6, 2.5);
    shade(cr, hex(0xf0474c), 0, 0, 42, 6);
    cairo_new_path(cr);
    p.image("img_bloodbar_frame", std::move(bg));
    p.slice9("s9_bloodbar", std::move(fill), 3, 1, 36, 4);
    p.sprite("spr_bloodbar_bg", {img("img_bloodbar_frame", 0, 0, "_bloodBarBg")});
  }
  // Talk box: placed at (25, 1076), so everything stays within x -25 ... 615, y ... 60.
  {
    p.image("img_talk_box", panel(582, 220, hex(0xfff3d6)));
    Image arrow(30, 24);
    cairo_t* cr = arrow.cr();
    polygon(cr, {{2, 2}, {28, 2}, {15, 22}});
    body(cr, palette::red, 0, 0, 30, 24, 2);
    p.image("img_talk_arrow", std::move(arrow));
    p.image("img_npc1", portrait(1));
    ClipData others;
    for (int speaker = 2; speaker <= content.highestSpeaker; ++speaker) {
      std::string s = "img_npc" + std::to_string(speaker);
      p.image(s, portrait(speaker));
      others.frames.push_back({at(img(s, 0, 0, "_npc"), 0)});
    }
    others.loop = false;
    p.clip("mc_npc_portraits", std::move(others));
    p.sprite("spr_npcTalk",
             {img("img_npc1", 10, -460, "_npc1Img"), mc("mc_npc_portraits", 350, -460, "_myNpcMc"),
              img("img_talk_box", 0, -220, "_box"),
              txt("_nameTxt", 30, -204, 240, 36, 28, 0xc0392b, "left"),
              txt("_msgTxt", 30, -160, 520, 120, 26, 0x4a2a10, "left"),
              img("img_talk_arrow", 530, -46, "_arrowImage")});
  }
  // Pause panel: drawn from its own top-left corner, as the popup manager centres a popup by
  // half its size.
  p.image("img_pause_bg", panel(460, 480, hex(0xfff3d6), "暂停"));
  p.image("img_pause_continue", button(340, 84, "继续游戏", palette::green));
  p.image("img_pause_restart", button(340, 84, "重新开始", palette::water));
  p.image("img_pause_quit", button(340, 84, "退出关卡", palette::red));
  p.sprite("spr_game_pause_panel",
           {img("img_pause_bg", 0, 0), img("img_pause_continue", 60, 100, "_continueBtn"),
            img("img_pause_restart", 60, 210, "_restartBtn"),
            img("img_pause_quit", 60, 320, "_quitBtn")});

  // Top bar of the chapter map.
  {
    p.image("img_top_bar", mapBar(90, false));
    p.image("img_top_back", roundButton(70, "back", palette::water));
    p.image("img_top_setting", roundButton(70, "settings", palette::iron));
    p.button("btn_top_back", {img("img_top_back", 0, 0, "_backBtn")});
    p.button("btn_top_setting", {img("img_top_setting", 0, 0, "_settingBtn")});
    // The stamina number sits on a pill of its own, which the bar hides above the stamina
    // limit (the number then takes the countdown's place); the premium currency has its own
    // box, always shown.
    p.image("img_top_numbg", plate(48, 36, hex(0x4a3a8a), 16, 0.9));
    p.image("img_top_stamina_bg", plate(160, 46, hex(0x1c1840), 22, 0.7));
    p.image("img_top_gem_bg", plate(180, 46, hex(0x1c1840), 22, 0.7));
    Image heart(44, 44), gem(44, 44), mask(44, 44);
    cairo_t* cr = heart.cr();
    cairo_move_to(cr, 22, 40);
    cairo_curve_to(cr, -6, 20, 8, -2, 22, 12);
    cairo_curve_to(cr, 36, -2, 50, 20, 22, 40);
    body(cr, palette::red, 0, 0, 44, 44, 2.5);
    cr = gem.cr();
    polygon(cr, {{22, 2}, {40, 16}, {22, 42}, {4, 16}});
    body(cr, palette::green, 2, 2, 40, 40, 2.5);
    gloss(cr, 4, 2, 36, 20, 0.5);
    cr = mask.cr();
    polygon(cr, {{22, 2}, {40, 16}, {22, 42}, {4, 16}});
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
    p.image("img_top_heart", std::move(heart));
    p.image("img_top_gem", std::move(gem));
    p.image("img_top_gem_mask", std::move(mask));
    p.image("img_top_add", roundButton(40, "plus", palette::green));
    Image book = button(74, 74, "图鉴", palette::purple, false, 20);
    Image tasks = button(74, 74, "任务", palette::fire, false, 20);
    p.image("img_top_handbook", std::move(book));
    p.image("img_top_tasks", std::move(tasks));
    Image bubble(32, 32);
    cr = bubble.cr();
    ellipse(cr, 16, 16, 14, 14);
    body(cr, palette::red, 2, 2, 28, 28, 2);
    p.image("img_top_bubble", std::move(bubble));
    p.sprite("spr_top_bubble", {img("img_top_bubble", 0, 0, "_bubble"),
                                txt("_numTxt", 0, 2, 32, 28, 20, 0xffffff, "center", "1")});
    // The new-task count sits on the button's upper right corner and floats 15 up from there,
    // staying under the handbook button and inside the screen's right edge.
    p.sprite("spr_top_tasks", {img("img_top_tasks", 0, 0, "_renwuImg"),
                               spr("spr_top_bubble", 42, 4, "_messageSpr")});
    p.sprite(
        "spr_main_top_bar",
        {img("img_top_bar", 0, 0, "_barBg"), btn("btn_top_back", 8, 8, "_backBtn"),
         img("img_top_stamina_bg", 88, 20, "_tiliBg"), img("img_top_heart", 90, 21, "_heart"),
         img("img_top_numbg", 134, 25, "_numBgImg"),
         txt("_lingTxt", 134, 26, 48, 34, 26, 0xffffff, "center", "5"),
         txt("_timeTxt", 186, 28, 60, 30, 20, 0xbfe8ff, "left", "10:00"),
         img("img_top_add", 250, 22, "_imgAdd1"), img("img_top_gem_bg", 300, 20, "_gemBg"),
         img("img_top_gem", 302, 21, "_gemIcon"), img("img_top_gem_mask", 302, 21, "_maskImg"),
         txt("_diamonTxt", 350, 26, 120, 34, 26, 0xffffff, "left", "0"),
         img("img_top_add", 482, 22, "_imgAdd2"), btn("btn_top_setting", 560, 8, "_settingBtn"),
         img("img_top_handbook", 562, 100, "_tujianImg"),
         spr("spr_top_tasks", 562, 186, "_renwuSpr")});
  }
  // Bottom bar of the chapter map: the shop (its icon shows through the button's socket,
  // under it, so the button stays the deepest object) and the share button, on no background
  // of their own: while a chapter is open the bar lies over the chapter bar, whose name takes
  // the hidden share button's place at the left and whose right end the shop button fills.
  {
    Image shop = button(200, 90, "", palette::gold);
    cairo_t* cr = shop.cr();
    text(cr, "商店", 34, 130, 56, hex(0xffffff), darker(palette::gold, 0.55), 2.5);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    ellipse(cr, 48, 44, 30, 30);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    ellipse(cr, 48, 44, 31, 31);
    setColor(cr, darker(palette::gold, 0.5));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    p.image("img_bottom_shop", std::move(shop));
    Image sock(60, 60);
    cr = sock.cr();
    ellipse(cr, 30, 30, 30, 30);
    setColor(cr, hex(0x1c1840, 0.8));
    cairo_fill(cr);
    p.image("img_bottom_socket", std::move(sock));
    p.sprite(
        "spr_bottom_shop",
        {img("img_bottom_socket", 18, 14, "_socket"), img("img_top_gem", 26, 22, "_yuanbaoIcon"),
         img("img_top_gem_mask", 26, 22, "_maskImg"), img("img_bottom_shop", 0, 0, "_shopBtn")});
    p.image("img_bottom_share", button(200, 90, "分享", palette::water));
    // The number of rewarded shares left today stands in a labelled box right of the share
    // button; the box belongs to the button, so it leaves with it while a chapter is open.
    Image left = plate(160, 88, hex(0x1c1840), 18, 0.75);
    cr = left.cr();
    text(cr, "今日剩余次数", 20, 80, 28, hex(0xffe9a8), hex(0x1c1840), 0);
    roundedRect(cr, 30, 38, 100, 42, 12);
    setColor(cr, hex(0x4a3a8a, 0.9));
    cairo_fill(cr);
    p.image("img_bottom_share_left", std::move(left));
    p.button("btn_bottom_share", {img("img_bottom_share", 0, 0, "_fenxiangImg"),
                                  img("img_bottom_share_left", 210, 0, "_countBg")});
    p.sprite("spr_bottom_bar", {spr("spr_bottom_shop", 420, -108, "_shopBtn"),
                                btn("btn_bottom_share", 20, -108, "_fenxiangBtn"),
                                txt("_countTxt", 230, -69, 160, 40, 28, 0xffffff, "center", "3")});
  }
  set.packages.push_back(std::move(p));
}

// The meteor shower, played at 8 frames a second, scaled 2.5 at about (320, 276): its
// 256 x 221 points cover the field. Three volleys of four meteors; each volley's landing
// frame carries "@hit".
void buildEffect(ArtSet& set) {
  PackageBuilder p("effect");
  Image meteor(34, 64), blast(60, 60);
  cairo_t* cr = meteor.cr();
  glow(cr, 17, 20, 20, hex(0xffb347, 0.8));
  polygon(cr, {{17, 0}, {30, 40}, {17, 62}, {4, 40}});
  cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 0, 64);
  cairo_pattern_add_color_stop_rgba(pat, 0, 1, 0.9, 0.4, 0);
  cairo_pattern_add_color_stop_rgba(pat, 1, 1, 0.45, 0.1, 1);
  cairo_set_source(cr, pat);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
  ellipse(cr, 17, 50, 11, 11);
  body(cr, hex(0x6a4030), 6, 39, 22, 22, 2);
  cr = blast.cr();
  glow(cr, 30, 30, 30, hex(0xffe27a));
  starPath(cr, 30, 30, 26, 10, 8);
  setColor(cr, hex(0xfff4c0, 0.9));
  cairo_fill(cr);
  p.image("img_meteor", std::move(meteor), 17, 50);
  p.image("img_meteor_blast", std::move(blast), 30, 30);
  ClipData shower;
  const int frames = 16, hitFrames[] = {5, 10, 14};
  Random rnd(2024);
  double landX[3][4], landY[3][4];
  for (auto& v : landX)
    for (double& x : v) x = rnd.range(-110, 110);
  for (auto& v : landY)
    for (double& y : v) y = rnd.range(-60, 100);
  for (int f = 0; f < frames; ++f) {
    std::vector<Placement> onFrame;
    for (int volley = 0; volley < 3; ++volley) {
      const int hit = hitFrames[volley], start = hit - 4;
      for (int m = 0; m < 4; ++m) {
        if (f >= start && f < hit) {  // falling from the upper right
          double t = (f - start + 1) / 4.0;
          Placement pl = img("img_meteor", landX[volley][m] + 60 * (1 - t),
                             -110 + (landY[volley][m] + 110) * t);
          pl.skewX = pl.skewY = -25;
          onFrame.push_back(at(pl, volley % 2 * 4 + m));
        } else if (f >= hit && f < hit + 2) {
          Placement pl = img("img_meteor_blast", landX[volley][m], landY[volley][m]);
          pl.scaleX = pl.scaleY = f == hit ? 1 : 1.4;
          pl.alpha = f == hit ? 1 : 0.5;
          onFrame.push_back(at(pl, volley % 2 * 4 + m));
        }
      }
    }
    shower.frames.push_back(std::move(onFrame));
  }
  for (int h : hitFrames) shower.frameEvents[h] = "@hit";
  shower.loop = false;
  p.clip("mc_big_effect1", std::move(shower));
  // The area a selected skill can be placed in: the whole field above the grid (y < 552).
  // The scene shows the picture at its own origin, so it covers the field from the top-left.
  Image area(640, 552);
  cr = area.cr();
  roundedRect(cr, 6, 6, 628, 540, 24);
  setColor(cr, hex(0x8fd3f5, 0.18));
  cairo_fill_preserve(cr);
  double dash[] = {18, 10};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, 5);
  setColor(cr, hex(0xffffff, 0.85));
  cairo_stroke(cr);
  p.image("img_skill_area", std::move(area));
  set.packages.push_back(std::move(p));
}

// Where the fifteen towns of each chapter stand, in level order: every chapter walks its own
// road. The towns keep clear of the decorations the map lays at fixed points (butterflies,
// the waterfall, ripples, the banner, the skull, lava and flames), of one another with their
// stars, of the top bar's buttons at the right and of the chapter bar at the foot. Each row
// holds x, y of every town in turn.
const double kTownSpots[7][30] = {
    // meadow: along the stream, round the ripples and up to the falls
    {90,  790, 210, 805, 330, 790, 450, 800, 575, 800, 545, 620, 420, 600, 300,
     630, 200, 680, 110, 450, 230, 420, 350, 450, 390, 300, 270, 200, 410, 140},
    // the border fort: switchbacks round the banner
    {560, 800, 470, 680, 350, 700, 230, 680, 90,  600, 300, 545, 420, 470, 540,
     390, 420, 330, 300, 380, 230, 250, 100, 200, 215, 120, 340, 135, 460, 170},
    // a loop through the middle, then up the right and back left
    {320, 800, 190, 770, 80,  660, 190, 560, 320, 590, 450, 560, 560, 650, 560,
     800, 440, 780, 560, 430, 440, 390, 320, 420, 200, 390, 270, 240, 400, 200},
    // a spiral that closes in on the middle
    {560, 800, 440, 790, 320, 800, 200, 790, 80,  760, 90,  610, 100, 460, 110,
     310, 200, 170, 330, 160, 450, 250, 540, 390, 530, 560, 400, 620, 270, 480},
    // up the left edge, down the middle, up the right
    {80,  790, 80,  640, 80,  490, 100, 340, 130, 190, 260, 140, 240, 300, 260,
     460, 290, 620, 400, 700, 520, 780, 560, 630, 450, 520, 460, 360, 420, 200},
    // zigzags climbing the snowfield
    {560, 800, 440, 760, 320, 800, 200, 760, 80,  700, 170, 580, 300, 560, 430,
     590, 560, 520, 500, 390, 370, 410, 240, 420, 110, 380, 170, 230, 310, 160},
    // between the lava pools and the three fires
    {190, 800, 300, 790, 410, 800, 520, 790, 570, 650, 450, 640, 330, 630, 170,
     455, 300, 470, 430, 490, 440, 350, 505, 225, 320, 330, 260, 190, 140, 170},
};

std::pair<double, double> townPosition(int chapter, int i) {
  return {kTownSpots[chapter - 1][2 * i], kTownSpots[chapter - 1][2 * i + 1]};
}

Image chapterMap(int chapter) {
  const Color grounds[] = {palette::grass, hex(0x6fb8a8), hex(0xc89a6a), hex(0x5a5a7a),
                           hex(0xf0b0c8),  hex(0xdfeaf5), hex(0x8a4a3a)};
  const Color ground = grounds[chapter - 1];
  Image img(640, 1136);
  cairo_t* cr = img.cr();
  cairo_rectangle(cr, 0, 0, 640, 1136);
  cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 0, 1136);
  Color top = lighter(ground, 0.25), bottom = darker(ground, 0.15);
  cairo_pattern_add_color_stop_rgb(pat, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(pat, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, pat);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
  Random rnd(900 + chapter);
  for (int i = 0; i < 40; ++i) {  // hills, rocks and bushes of the chapter's ground
    double x = rnd.range(0, 640), y = rnd.range(100, 1100), r = rnd.range(14, 40);
    ellipse(cr, x, y, r, r * 0.7);
    Color c = mix(ground, rnd.unit() < 0.5 ? palette::green : palette::stone, 0.35);
    shade(cr, withAlpha(c, 0.8), x - r, y - r, r * 2, r * 2);
    cairo_new_path(cr);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int pass = 0; pass < 2; ++pass) {  // the road joining the towns
    for (int i = 0; i < 15; ++i) {
      auto [x, y] = townPosition(chapter, i);
      if (i == 0)
        cairo_move_to(cr, x, y + 50);
      else
        cairo_line_to(cr, x, y + 50);
    }
    cairo_set_line_width(cr, pass == 0 ? 34 : 24);
    setColor(cr, pass == 0 ? hex(0x7a5a30, 0.6) : hex(0xf2dca0));
    cairo_stroke(cr);
  }
  return img;
}

Image town(const Color& roof, bool down, bool disabled) {
  Image img(100, 86);
  cairo_t* cr = img.cr();
  const double dy = down ? 3 : 0;
  const Color r = disabled ? hex(0x8a8f9a) : roof;
  groundShadow(cr, 50, 80, 44, 7);
  roundedRect(cr, 16, 38 + dy, 68, 42, 4);
  body(cr, disabled ? hex(0xb0b0b8) : hex(0xf2e2c0), 16, 38 + dy, 68, 42, 2.5);
  polygon(cr, {{8, 42 + dy}, {50, 6 + dy}, {92, 42 + dy}});
  body(cr, r, 8, 6 + dy, 84, 36, 2.5);
  gloss(cr, 8, 6 + dy, 84, 20, 0.4);
  roundedRect(cr, 42, 56 + dy, 16, 24, 3);
  body(cr, palette::wood, 42, 56 + dy, 16, 24, 2);
  return img;
}

void buildChapterView(ArtSet& set, const Content& content) {
  PackageBuilder p("chapterView");
  {  // the sea of islands
    Image bg(640, 1136);
    cairo_t* cr = bg.cr();
    cairo_rectangle(cr, 0, 0, 640, 1136);
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 0, 1136);
    cairo_pattern_add_color_stop_rgb(pat, 0, 0.56, 0.83, 0.96);
    cairo_pattern_add_color_stop_rgb(pat, 1, 0.18, 0.5, 0.78);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    Random rnd(77);
    for (int i = 0; i < 60; ++i) {  // glints on the water
      double x = rnd.range(0, 640), y = rnd.range(0, 1136);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + rnd.range(10, 30), y);
      setColor(cr, hex(0xffffff, 0.35));
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
    p.image("img_cv_sea", std::move(bg));
  }
  std::vector<Placement> view = {img("img_cv_sea", 0, 0, "_sea")};
  // The islands climb from the foot of the screen to the top right, alternating sides, with
  // room above each for the name plate the map lays at (x - 20, y - 45), centred by the plate's
  // own art. The map's four flames stand at fixed points (about x 440..600, y 160..280): the
  // last chapter's island lies under them, wider than the others and further left, so that its
  // plate stays clear of the top bar's handbook and task buttons at the right edge. The top
  // one keeps its plate below the top bar.
  const double islandX[] = {380, 40, 380, 40, 380, 40, 320},
               islandY[] = {866, 750, 634, 518, 402, 286, 170};
  const Color lands[] = {palette::grass, hex(0x6fb8a8), hex(0xc89a6a), hex(0x5a5a7a),
                         hex(0xf0b0c8),  hex(0xdfeaf5), hex(0x8a4a3a)};
  for (int c = 1; c <= 7; ++c) {
    const int w = c == 7 ? 290 : 240;
    Image island(w, 150);
    cairo_t* cr = island.cr();
    ellipse(cr, w / 2.0, 92, w / 2.0 - 6, 52);
    body(cr, hex(0xe8d49a), 6, 40, w - 12, 104, 3);
    ellipse(cr, w / 2.0, 78, w / 2.0 - 20, 44);
    body(cr, lands[c - 1], 20, 34, w - 40, 88, 3);
    gloss(cr, 20, 34, w - 40, 44, 0.3);
    // The last island's middle is under the map's flames: its numeral stands lower left.
    if (c == 7)
      text(cr, std::string(kNumerals[c - 1]), 34, 66, 124, hex(0xffffff), hex(0x2a2350), 3);
    else
      text(cr, std::string(kNumerals[c - 1]), 40, 120, 94, hex(0xffffff), hex(0x2a2350), 3);
    const std::string digit = std::to_string(c);
    p.image("img_island" + digit, std::move(island));
    p.clip("mc_island" + digit, {{{at(img("img_island" + digit, 0, 0, "c" + digit), 0)}}});
    view.push_back(mc("mc_island" + digit, islandX[c - 1], islandY[c - 1], "c" + digit));
  }
  Image lock(56, 64);  // stands on the island's top edge
  {
    cairo_t* cr = lock.cr();
    cairo_arc(cr, 28, 26, 16, std::numbers::pi, 2 * std::numbers::pi);
    cairo_set_line_width(cr, 7);
    setColor(cr, palette::iron);
    cairo_stroke(cr);
    roundedRect(cr, 6, 24, 44, 36, 6);
    body(cr, palette::gold, 6, 24, 44, 36, 2.5);
  }
  p.image("img_cv_lock", std::move(lock));
  // A lock stands beside its island on the side facing the middle of the sea, clear of the
  // island's picture (which takes the touch) and of the name plate above it.
  for (int c = 1; c <= 7; ++c) {
    const bool left = islandX[c - 1] < 320;
    view.push_back(img("img_cv_lock", left ? islandX[c - 1] + 240 : islandX[c - 1] - 56,
                       islandY[c - 1] + 40, "_suoImg" + std::to_string(c)));
  }
  for (int k = 1; k <= 2; ++k) {
    Image cloud(220, 90);
    cairo_t* cr = cloud.cr();
    for (int b = 0; b < 5; ++b) {
      double x = 40 + b * 35, y = 50 - (b % 2) * 14;
      ellipse(cr, x, y, 40, 32);
      setColor(cr, hex(0xffffff, 0.92));
      cairo_fill(cr);
    }
    std::string s = "img_cv_cloud" + std::to_string(k);
    p.image(s, std::move(cloud));
    // Clouds drift in the open sky between the islands, never over one.
    view.push_back(img(s, k == 1 ? 30 : 20, k == 1 ? 110 : 905, "_cloud" + std::to_string(k)));
  }
  p.sprite("spr_chapter_view", view);

  // A chapter's name plate: passed, current, locked. The map places it 20 points left of and
  // 45 above its island's corner, so the plate is drawn centred over the island (140 points
  // right of its origin), just above the island's top edge, wide enough for the longest name
  // on one line; the arrow under it points down at the island.
  {
    const Color tips[] = {palette::green, palette::gold, hex(0x8a8f9a)};
    ClipData tip;
    Image arrow(30, 22);
    cairo_t* cr = arrow.cr();
    polygon(cr, {{2, 2}, {28, 2}, {15, 20}});
    body(cr, palette::red, 0, 0, 30, 22, 2);
    p.image("img_tip_arrow", std::move(arrow), 15, 0);
    for (int f = 0; f < 3; ++f) {
      std::string s = "img_tip_bg" + std::to_string(f);
      p.image(s, plate(200, 44, tips[f], 20), 100, 44);
      tip.frames.push_back({at(img(s, 140, 39, "_tipBg"), 0),
                            at(txt("_leveNameTxt", 45, 0, 190, 36, 24, 0xffffff, "center"), 0),
                            at(img("img_tip_arrow", 140, 40, "_tip"), 0)});
    }
    tip.loop = false;
    p.clip("mc_chapterTip", std::move(tip));
  }
  // The chapter bar, under the main bottom bar while a chapter is open: its upper row (above
  // the main bar's buttons) holds the turning arrows, the star sum and the chests; its lower
  // row the name (an image the map places at (50, -82), where the main bar's share button
  // hides while a chapter is open), leaving the right end to the main bar's shop button.
  {
    Image bar(640, 200);
    cairo_t* cr = bar.cr();
    roundedRect(cr, -10, 6, 660, 210, 20);
    body(cr, hex(0x4a3a8a), -10, 6, 660, 210, 3);
    cairo_rectangle(cr, 0, 0, 640, 6);
    setColor(cr, palette::gold);
    cairo_fill(cr);
    p.image("img_chapter_bar", std::move(bar));
    for (int c = 1; c <= 7; ++c)
      p.image("img_chapter" + std::to_string(c) + "Name",
              word(std::string("第") + kNumerals[c - 1] + "章 " + content.chapterNames[c - 1], 30,
                   hex(0xfff2a0), hex(0x2a1a40)));
    p.image("img_bar_star", starIcon(34, true));
    const char* looks[] = {"disable", "normal", "down"};
    ClipData chest;
    for (int f = 0; f < 3; ++f) {
      Image box(76, 70);
      cairo_t* c2 = box.cr();
      const double dy = f == 2 ? 3 : 0;
      const Color wood = f == 0 ? hex(0x8a8f9a) : palette::wood;
      roundedRect(c2, 6, 26 + dy, 64, 40, 5);
      body(c2, wood, 6, 26 + dy, 64, 40, 2.5);
      roundedRect(c2, 4, 10 + dy, 68, 22, 8);
      body(c2, lighter(wood, 0.15), 4, 10 + dy, 68, 22, 2.5);
      roundedRect(c2, 32, 24 + dy, 12, 16, 3);
      body(c2, f == 0 ? hex(0xb0b0b8) : palette::gold, 32, 24 + dy, 12, 16, 2);
      std::string s = std::string("img_bar_chest_") + looks[f];
      p.image(s, std::move(box));
      chest.frames.push_back({at(img(s, 0, 0, "_boxImg"), 0)});
      chest.labels.push_back({looks[f], f, f});
    }
    chest.loop = false;
    p.clip("mc_bar_chest", std::move(chest));
    Image pre = button(44, 64, "", palette::water), next = button(44, 64, "", palette::water);
    for (Image* im : {&pre, &next}) {
      cairo_t* c2 = im->cr();
      const double s = im == &pre ? -1 : 1;
      polygon(c2, {{22 - 8 * s, 16}, {22 + 8 * s, 32}, {22 - 8 * s, 48}});
      setColor(c2, hex(0xffffff));
      cairo_fill(c2);
    }
    p.image("img_bar_pre", std::move(pre));
    p.image("img_bar_next", std::move(next));
    std::vector<Placement> children = {
        img("img_chapter_bar", 0, -200, "_barBg"), img("img_bar_pre", 4, -194, "_preBtn"),
        txt("_chapterName", 50, -86, 280, 40, 28, 0xfff2a0, "left"),
        img("img_bar_star", 66, -178, "_starIcon"),
        txt("_starNumTxt", 106, -178, 150, 36, 26, 0xffffff, "left", "0/45")};
    for (int k = 1; k <= 3; ++k)
      children.push_back(
          mc("mc_bar_chest", 300 + (k - 1) * 90, -196, "_boxMc" + std::to_string(k)));
    children.push_back(img("img_bar_next", 592, -194, "_nextBtn"));
    p.sprite("spr_chapter_bar", children);
  }
  set.packages.push_back(std::move(p));
}

void buildChapter(ArtSet& set, int chapter) {
  const std::string id = std::to_string(chapter);
  PackageBuilder p("chapter" + id);
  const Color roofs[] = {palette::red,  palette::water, palette::fire, palette::purple,
                         hex(0xff8ac0), palette::ice,   palette::red};
  p.image("img_map" + id, chapterMap(chapter));
  const char* looks[] = {"normal", "disable", "down"};
  for (int f = 0; f < 3; ++f)
    p.image(std::string("img_town_") + looks[f], town(roofs[chapter - 1], f == 2, f == 1));
  // Stars earned, shown beside (under) the town picture: frames 0/1/2 = 1/2/3 stars.
  ClipData stars;
  p.image("img_town_star", starIcon(24, true));
  p.image("img_town_star_off", starIcon(24, false));
  for (int n = 1; n <= 3; ++n) {
    std::vector<Placement> row;
    for (int s = 0; s < 3; ++s)
      row.push_back(at(img(s < n ? "img_town_star" : "img_town_star_off", 14 + s * 24, 0), s));
    stars.frames.push_back(row);
  }
  stars.objCount = {{"img_town_star", 3}, {"img_town_star_off", 3}};
  stars.loop = false;
  p.clip("mc_town_stars", std::move(stars));
  ClipData townClip;
  for (int f = 0; f < 3; ++f) {
    townClip.frames.push_back({at(img(std::string("img_town_") + looks[f], -50, 0, "_townImg"), 0),
                               at(mc("mc_town_stars", -50, 88, "_starMc"), 0)});
    townClip.labels.push_back({looks[f], f, f});
  }
  townClip.loop = false;
  p.clip("mc_town", std::move(townClip));
  std::vector<Placement> children = {img("img_map" + id, 0, 0, "_map")};
  for (int i = 0; i < 15; ++i) {
    auto [x, y] = townPosition(chapter, i);
    children.push_back(mc("mc_town", x, y, "_town" + std::to_string(i + 1)));
  }
  p.sprite("spr_chapter" + id, children);
  // The frontier marker: a pennant bobbing above its origin (placed 10 above the town).
  ClipData war;
  Image flag(60, 80);
  {
    cairo_t* cr = flag.cr();
    cairo_move_to(cr, 12, 78);
    cairo_line_to(cr, 12, 4);
    cairo_set_line_width(cr, 4);
    setColor(cr, palette::wood);
    cairo_stroke(cr);
    polygon(cr, {{14, 6}, {58, 18}, {14, 34}});
    body(cr, palette::red, 14, 6, 44, 28, 2);
    starPath(cr, 28, 20, 7, 3, 5);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
  }
  p.image("img_war_flag", std::move(flag), 12, 80);
  for (int f = 0; f < 6; ++f)
    war.frames.push_back(
        {at(img("img_war_flag", 0, -4 * std::sin(f * std::numbers::pi / 3) - 4, "_flag"), 0)});
  p.clip("mc_warTip", std::move(war));
  set.packages.push_back(std::move(p));
}

}  // namespace

void buildScreenPackages(ArtSet& set, const Content& content) {
  buildCompoents(set, content);
  buildEffect(set);
  buildChapterView(set, content);
  for (int c = 1; c <= 7; ++c) buildChapter(set, c);
}

}  // namespace art
