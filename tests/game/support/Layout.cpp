#include "support/Layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "com/quillmoth/manager/PopupMgr.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/text/TextField.h"
#include "engine/utils/RectangleUtil.h"
#include "extend/PixelMaskDisplayObject.h"
#include "host/geom/Rectangle.h"
#include "tovan/engine/display/Button.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/Scroller.h"

namespace testsupport {

namespace {

using engine::display::DisplayObject;
using engine::display::DisplayObjectContainer;
using host::geom::Rectangle;

constexpr double kScreenWidth = 640, kScreenHeight = 1136;
// Points an edge may stray (rounding of scaled art), and the least overlap that counts.
constexpr double kSlack = 1;
// How far a popup's centre may stand from the screen's.
constexpr double kPopupSlack = 4;
// What the game itself places at the screen's edges or beyond: the chapter strip's birds (one
// waits right of the screen, the other flies across it) and the node maps' decorations (birds,
// flames, lava, ships) at their fixed places.
const std::vector<std::string> kPlacedOutside = {"bird1", "bird2", "decoration"};
// Unnamed objects the game places partly outside, by their path's end: the top bar's twinkling
// star, which the bar puts at (25, -5) at 0.7 scale, its top 5 points above the screen.
const std::vector<std::string> kPlacedOutsidePaths = {"MainTopBar/SymSprite/Image"};
// Texts drawn on a button they belong to without being inside it: the chapter strip's count of
// shares left stands in the share button's box, and the bar adds and removes both together.
const std::vector<std::pair<std::string, std::string>> kDrawnTogether = {
    {"_countTxt", "_fenxiangBtn"}};

std::string label(const DisplayObject& object) {
  return object.name().empty() ? std::string(object.classInfo().name()) : object.name();
}

bool shown(const DisplayObject& object) {
  double alpha = 1;
  for (const DisplayObject* o = &object; o; o = o->parent()) {
    if (!o->visible()) return false;
    alpha *= o->alpha();
  }
  return alpha > 0.01;
}

// Whether the object or one of its containers carries one of the names, as its own name or
// its class's.
bool named(const DisplayObject& object, const std::vector<std::string>& names) {
  for (const DisplayObject* o = &object; o; o = o->parent()) {
    for (const std::string& name : names) {
      if (o->name() == name || o->classInfo().name() == name) return true;
    }
  }
  return false;
}

bool inside(const DisplayObject& object, const DisplayObject& outer) {
  for (const DisplayObject* o = &object; o; o = o->parent()) {
    if (o == &outer) return true;
  }
  return false;
}

// Whether a container of the object shows only part of what it holds.
bool clipped(const DisplayObject& object) {
  for (const DisplayObject* o = object.parent(); o; o = o->parent()) {
    auto* sprite = dynamic_cast<engine::display::Sprite*>(const_cast<DisplayObject*>(o));
    if (sprite && sprite->clipRect()) return true;
    if (dynamic_cast<const extend::PixelMaskDisplayObject*>(o)) return true;
    if (dynamic_cast<const widgets::controls::Scroller*>(o)) return true;
  }
  return false;
}

bool isButton(const DisplayObject& object) {
  return dynamic_cast<const tovan::engine::display::Button*>(&object) ||
         dynamic_cast<const widgets::controls::Button*>(&object);
}

struct Shown {
  DisplayObject* object;
  Rectangle bounds;  // on the stage
};

// The drawn text's bounds on the stage; empty for a field without text.
Rectangle drawnText(engine::text::TextField& field, const DisplayObject& stage) {
  if (field.text().empty()) return {};
  return engine::utils::RectangleUtil::getBounds(field.textBounds(),
                                                 field.getTransformationMatrix(&stage));
}

// The popup the object is part of; null for the screen under the popups.
const DisplayObject* dialogOf(const DisplayObject& object) {
  const auto& dialogs = com::quillmoth::manager::PopupMgr::dialogs;
  for (const DisplayObject* o = &object; o; o = o->parent()) {
    if (std::any_of(dialogs.begin(), dialogs.end(),
                    [o](const host::Ref<DisplayObject>& d) { return d.get() == o; }))
      return o;
  }
  return nullptr;
}

void gather(DisplayObject& object, const DisplayObject& stage, std::vector<Shown>& leaves,
            std::vector<Shown>& texts, std::vector<Shown>& buttons) {
  if (!shown(object)) return;
  // The engine's frame statistics are a developer's overlay, not part of the game's screens.
  if (std::string_view(object.classInfo().name()).find("StatsDisplay") != std::string_view::npos)
    return;
  if (auto* field = dynamic_cast<engine::text::TextField*>(&object)) {
    const Rectangle r = drawnText(*field, stage);
    if (r.width > 0 && r.height > 0) {
      texts.push_back({field, r});
      leaves.push_back({field, r});
    }
    return;
  }
  if (isButton(object)) buttons.push_back({&object, object.getBounds(&stage)});
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
    for (int i = 0; i < container->numChildren(); ++i)
      gather(*container->getChildAt(i), stage, leaves, texts, buttons);
    return;
  }
  const Rectangle r = object.getBounds(&stage);
  if (r.width > 0 && r.height > 0) leaves.push_back({&object, r});
}

bool placedOutsideAt(const DisplayObject& object) {
  const std::string path = describe(object);
  return std::any_of(kPlacedOutsidePaths.begin(), kPlacedOutsidePaths.end(),
                     [&path](const std::string& end) {
                       return path.size() >= end.size() &&
                              path.compare(path.size() - end.size(), end.size(), end) == 0;
                     });
}

bool overlap(const Rectangle& a, const Rectangle& b) {
  const double w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const double h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > kSlack && h > kSlack;
}

bool allowedPair(const DisplayObject& a, const DisplayObject& b, const LayoutAllowance& allowance) {
  std::vector<std::pair<std::string, std::string>> pairs = kDrawnTogether;
  pairs.insert(pairs.end(), allowance.overlaps.begin(), allowance.overlaps.end());
  for (const auto& [first, second] : pairs) {
    if ((named(a, {first}) && named(b, {second})) || (named(a, {second}) && named(b, {first})))
      return true;
  }
  return false;
}

std::string where(const Rectangle& r) {
  std::ostringstream out;
  out << "(" << std::lround(r.x) << ", " << std::lround(r.y) << ", " << std::lround(r.width)
      << " × " << std::lround(r.height) << ")";
  return out.str();
}

}  // namespace

std::string describe(const DisplayObject& object) {
  std::string path = label(object);
  for (const DisplayObject* o = object.parent(); o; o = o->parent()) path = label(*o) + "/" + path;
  return path;
}

std::vector<std::string> layoutFaults(engine::display::Stage& stage,
                                      const LayoutAllowance& allowance) {
  std::vector<Shown> leaves, texts, buttons;
  gather(stage, stage, leaves, texts, buttons);
  std::vector<std::string> faults;

  // A popup covers what lies under it: only objects of one layer (the same popup, or none) can
  // collide.
  for (size_t i = 0; i < texts.size(); ++i) {
    const DisplayObject* layer = dialogOf(*texts[i].object);
    for (size_t j = i + 1; j < texts.size(); ++j) {
      if (dialogOf(*texts[j].object) == layer && overlap(texts[i].bounds, texts[j].bounds) &&
          !allowedPair(*texts[i].object, *texts[j].object, allowance))
        faults.push_back("text " + describe(*texts[i].object) + " " + where(texts[i].bounds) +
                         " overlaps text " + describe(*texts[j].object) + " " +
                         where(texts[j].bounds));
    }
    for (const Shown& button : buttons) {
      if (dialogOf(*button.object) == layer && !inside(*texts[i].object, *button.object) &&
          overlap(texts[i].bounds, button.bounds) &&
          !allowedPair(*texts[i].object, *button.object, allowance))
        faults.push_back("text " + describe(*texts[i].object) + " " + where(texts[i].bounds) +
                         " overlaps button " + describe(*button.object) + " " +
                         where(button.bounds));
    }
  }

  for (const Shown& leaf : leaves) {
    const Rectangle& r = leaf.bounds;
    const bool within = r.x >= -kSlack && r.y >= -kSlack &&
                        r.x + r.width <= kScreenWidth + kSlack &&
                        r.y + r.height <= kScreenHeight + kSlack;
    if (!within && !named(*leaf.object, allowance.outside) &&
        !named(*leaf.object, kPlacedOutside) && !placedOutsideAt(*leaf.object) &&
        !clipped(*leaf.object))
      faults.push_back(describe(*leaf.object) + " " + where(r) + " leaves the screen");
  }

  for (const auto& dialog : com::quillmoth::manager::PopupMgr::dialogs) {
    if (!dialog || dialog->stage() != &stage || !shown(*dialog) ||
        named(*dialog, allowance.offCentre))
      continue;
    const Rectangle r = dialog->getBounds(&stage);
    const double dx = r.x + r.width / 2 - kScreenWidth / 2;
    const double dy = r.y + r.height / 2 - kScreenHeight / 2;
    if (std::abs(dx) > kPopupSlack || std::abs(dy) > kPopupSlack) {
      std::ostringstream out;
      out << "popup " << describe(*dialog) << " " << where(r) << " stands " << std::lround(dx)
          << ", " << std::lround(dy) << " points off the screen's centre";
      faults.push_back(out.str());
    }
  }
  return faults;
}

void expectCleanLayout(engine::display::Stage& stage, const LayoutAllowance& allowance,
                       const std::string& where) {
  const std::vector<std::string> faults = layoutFaults(stage, allowance);
  if (faults.empty()) return;
  std::string list;
  for (const std::string& fault : faults) list += "\n  " + fault;
  ADD_FAILURE() << "the layout of " << where << " has " << faults.size() << " faults:" << list;
}

}  // namespace testsupport
