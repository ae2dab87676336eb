// The screen tests' layout check on screens made for it: each fault it looks for is found and
// names its objects, and what a screen may do passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MapScreens.h"
#include "com/quillmoth/manager/PopupMgr.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/text/TextField.h"
#include "host/geom/Rectangle.h"
#include "support/Layout.h"
#include "tovan/engine/display/Button.h"

namespace {

using engine::display::DisplayObject;
using engine::display::Quad;
using engine::display::Sprite;
using host::Ref;

// The helpers are public because the case lambdas capture nothing and reach them through a
// LayoutCheckTest reference, which protected access from the derived test class would not allow.
class LayoutCheckTest : public maptest::MapScreenTest {
 public:
  // Names, positions and attaches the object, then returns it with its own type so a case can add
  // children to it. The name matters: the expected fault lines and the allowances refer to objects
  // by it.
  template <class T>
  Ref<T> place(const Ref<T>& object, const std::string& name, double x, double y,
               const Ref<Sprite>& parent) {
    object->setName(name);
    object->setX(x);
    object->setY(y);
    parent->addChild(object);
    return object;
  }
  Ref<engine::text::TextField> text(const std::string& name, double x, double y,
                                    const Ref<Sprite>& parent) {
    return place(host::make<engine::text::TextField>(120, 30, "Layout", "Verdana", 20), name, x, y,
                 parent);
  }
  Ref<Quad> box(const std::string& name, double x, double y, const Ref<Sprite>& parent) {
    return place(host::make<Quad>(100, 100, 0x336699), name, x, y, parent);
  }
  Ref<tovan::engine::display::Button> button(const std::string& name, double x, double y,
                                             const Ref<Sprite>& parent) {
    return place(host::make<tovan::engine::display::Button>(host::make<Quad>(120, 60, 0x22AA44)),
                 name, x, y, parent);
  }
};

// One screen to judge: build() fills an empty sprite and may loosen the allowance, and faults
// lists what the check must then report. An empty list means that the screen passes.
struct Case {
  const char* what;
  std::function<void(LayoutCheckTest&, Ref<Sprite>, testsupport::LayoutAllowance&)> build;
  // Each expected fault: the words its line holds.
  std::vector<std::vector<std::string>> faults;
};

TEST_F(LayoutCheckTest, FindsEachFaultAndNamesItsObjectsAndPassesWhatAScreenMayDo) {
  using T = LayoutCheckTest;
  using A = testsupport::LayoutAllowance;
  const std::vector<Case> cases = {
      {"texts apart",
       [](T& t, Ref<Sprite> s, A&) {
         t.text("a", 20, 20, s);
         t.text("b", 20, 80, s);
       },
       {}},
      {"a text over a text",
       [](T& t, Ref<Sprite> s, A&) {
         // The two 120 × 30 fields share an area of 100 × 25 points: x from 40 to 140, y from 25
         // to 50.
         t.text("first", 20, 20, s);
         t.text("second", 40, 25, s);
       },
       {{"text Stage/", "/first", "overlaps text", "/second"}}},
      {"an overlap the test allows",
       [](T& t, Ref<Sprite> s, A& a) {
         t.text("first", 20, 20, s);
         t.text("second", 40, 25, s);
         // Names the pair in the opposite order to the fault line of the case above, so the order
         // within an allowed pair does not matter.
         a.overlaps = {{"second", "first"}};
       },
       {}},
      {"a text over a button of its own",
       [](T& t, Ref<Sprite> s, A&) {
         auto b = t.button("go", 100, 300, s);
         auto label = host::make<engine::text::TextField>(120, 30, "Go", "Verdana", 20);
         label->setName("label");
         // Being a child of the button is what excuses the label; the next case puts a text over a
         // button that is not its parent and is reported.
         b->addChild(label);
       },
       {}},
      {"a text over another's button",
       [](T& t, Ref<Sprite> s, A&) {
         t.button("go", 100, 300, s);
         t.text("price", 110, 310, s);
       },
       {{"text", "/price", "overlaps button", "/go"}}},
      {"a text over the screen under a popup",
       [](T& t, Ref<Sprite> s, A&) {
         // On a 640 × 1136 stage a centred popup of 120 × 130 starts at (260, 503), so its panel
         // covers y from 533 to 633 and hides this text at 550.
         t.text("behind", 260, 550, s);
         auto popup = host::make<Sprite>();
         popup->setName("dialog");
         t.text("front", 0, 0, popup);
         t.box("panel", 0, 30, popup);
         com::quillmoth::manager::PopupMgr::show(popup);
       },
       {}},
      {"a popup off the centre",
       [](T& t, Ref<Sprite>, A&) {
         auto popup = host::make<Sprite>();
         popup->setName("dialog");
         t.box("panel", 0, 0, popup);
         // The second argument moves the popup vertically from the centre, and the fault line
         // gives it back as the offset 0, -40.
         com::quillmoth::manager::PopupMgr::show(popup, -40);
       },
       {{"popup", "/dialog", "stands 0, -40 points off"}}},
      {"objects past each edge",
       [](T& t, Ref<Sprite> s, A&) {
         t.box("left", -20, 100, s);
         t.box("top", 100, -5, s);
         t.box("right", 560, 100, s);
         t.box("bottom", 100, 1100, s);
         // Ends exactly at 640 and 1136 and passes, so touching an edge is allowed. The box named
         // "right" reaches 660 and "bottom" reaches 1200, and both are reported.
         t.box("inside", 540, 1036, s);
       },
       {{"/left", "(-20, 100, 100 × 100) leaves the screen"},
        {"/top", "leaves the screen"},
        {"/right", "leaves the screen"},
        {"/bottom", "leaves the screen"}}},
      {"an object the test names as entering, by name or class",
       [](T& t, Ref<Sprite> s, A& a) {
         auto walker = host::make<Sprite>();
         walker->setName("walker");
         s->addChild(walker);
         t.box("body", 100, -80, walker);
         t.box("other", 300, -80, s);
         // The first entry is an object's name, the second a class name. "other" is not under the
         // walker and its own name is not listed, so its class excuses it.
         a.outside = {"walker", "Quad"};
       },
       {}},
      {"content a clip rectangle cuts",
       [](T& t, Ref<Sprite> s, A&) {
         auto list = host::make<Sprite>();
         const host::geom::Rectangle clip(0, 0, 600, 400);
         list->setClipRect(&clip);
         s->addChild(list);
         // The row spans y from -60 to 40, but the clip rectangle starts at 0, so the part above
         // the screen is never drawn and is no fault.
         t.box("row", 100, -60, list);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own screen and allowance, so nothing permitted in one case carries over
    // to the next.
    auto screen = host::make<Sprite>();
    scene->addChild(screen);
    testsupport::LayoutAllowance allowance;
    c.build(*this, screen, allowance);
    frames(15);  // popups grow in
    const std::vector<std::string> faults = testsupport::layoutFaults(*engine->stage(), allowance);
    std::string seen;
    for (const auto& fault : faults) seen += "\n  " + fault;
    // Must stop the test on a mismatch, because the loop below uses the same index for both lists.
    // The message shows every fault found.
    ASSERT_EQ(faults.size(), c.faults.size()) << seen;
    for (size_t i = 0; i < faults.size(); ++i) {
      // Faults are matched by position, so a case lists them in the order layoutFaults() returns
      // them. Each word may stand anywhere in its line.
      for (const std::string& word : c.faults[i])
        EXPECT_NE(faults[i].find(word), std::string::npos) << word << " in" << seen;
    }
    // A copy, because removing a dialog can change PopupMgr's own list while the loop runs. A
    // popup left open would be judged again in the next case.
    const auto open = com::quillmoth::manager::PopupMgr::dialogs;
    for (const auto& dialog : open) dialog->removeFromParent(true);
    screen->removeFromParent(true);
  }
}

}  // namespace
