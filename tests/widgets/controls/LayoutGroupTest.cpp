// The layout group and the layout view port: measurement with and without a layout object,
// visible limits and scroll steps, background skins, hit tests, the child list mirrored in the
// items, declared content and clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/display/Quad.h"
#include "host/core/Error.h"
#include "widgets/WidgetsTestSupport.h"
#include "widgets/controls/LayoutGroup.h"
#include "widgets/controls/supportClasses/LayoutViewPort.h"
#include "widgets/events/WidgetEventType.h"
#include "widgets/layout/HorizontalLayout.h"

namespace widgets::controls {
namespace {

using engine::display::DisplayObject;
using engine::display::Quad;
using host::Ref;
using supportClasses::LayoutViewPort;
using widgetstest::TestControl;
// NaN stands for a size that is not set, so the view port measures it from its content.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Infinity as a maximum means that there is no upper limit.
constexpr double kLayoutInfinity = std::numeric_limits<double>::infinity();

// A quad that remembers being disposed.
class LayoutTrackedQuad : public Quad {
 public:
  LayoutTrackedQuad(double w, double h) : Quad(w, h) {}
  // The flag is set before the base class cleans up. The tests keep their own references, so they
  // can still read it afterwards.
  void dispose() override {
    disposed = true;
    Quad::dispose();
  }
  bool disposed = false;
};

// Builds a quad at a position in its parent's coordinates. Quads are plain display objects, not
// controls, so they suit cases that need only geometry.
Ref<Quad> quadAt(double x, double y, double w, double h) {
  auto q = host::make<Quad>(w, h);
  q->setX(x);
  q->setY(y);
  return q;
}

// Returns the display list from back to front as bare pointers, so that it can be compared with
// items() by identity and order. The pointers own nothing and hold only while the children live.
std::vector<DisplayObject*> children(engine::display::DisplayObjectContainer& c) {
  std::vector<DisplayObject*> out;
  for (int i = 0; i < c.numChildren(); ++i) out.push_back(c.getChildAt(i).get());
  return out;
}

// The same view of the group's item list. Wherever the two vectors are equal, the items mirror the
// display list in content and in order.
std::vector<DisplayObject*> items(const LayoutGroup& g) {
  std::vector<DisplayObject*> out;
  for (const auto& item : g.items()) out.push_back(item.get());
  return out;
}

// Fixture for groups that need a stage. Being added to the stage is what initialises a group:
// declared content, for example, becomes children at that moment and not before.
class LayoutGroupTest : public widgetstest::WidgetsTest {
 protected:
  // Creates a group of the wanted type and puts it on the stage at once, so children added later
  // meet an initialised group.
  template <class G>
  Ref<G> onStage() {
    auto g = host::make<G>();
    stage->addChild(g);
    return g;
  }
};

// The quads span x from -10 to 10 and from 40 to 50, and reach down to y 60. A plain group
// measures from its origin to the far edge, so it is 50 wide. The view port starts at -10 and is
// 60 wide. The excluded control ends at x 110, which only the view port counts: 110 + 10 = 120.
// Nothing lies above y 0, so contentY stays 0.
TEST_F(LayoutGroupTest, TheViewPortCountsWhatLiesBeforeTheOriginAndEveryChild) {
  struct Case {
    const char* name;
    bool viewPort;
    bool hiddenChild;  // a 10 × 10 control at (100, 0) outside the layout
    double width, height, contentX, contentY;
  } cases[] = {
      {"group", false, false, 50, 60, 0, 0},
      {"view port", true, false, 60, 60, -10, 0},
      {"group, excluded child", false, true, 50, 60, 0, 0},
      {"view port, excluded child", true, true, 120, 60, -10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The explicit conversion gives both arms of the conditional the same reference type.
    Ref<LayoutGroup> group =
        c.viewPort ? Ref<LayoutGroup>(onStage<LayoutViewPort>()) : onStage<LayoutGroup>();
    group->addChild(quadAt(-10, 5, 20, 30));
    group->addChild(quadAt(40, 50, 10, 10));
    if (c.hiddenChild) {
      auto excluded = host::make<TestControl>();
      excluded->setSize(10, 10);
      excluded->setX(100);
      excluded->setIncludeInLayout(false);
      group->addChild(excluded);
    }
    group->validate();
    EXPECT_EQ(group->width(), c.width);
    EXPECT_EQ(group->height(), c.height);
    // Only a view port has a content origin and a visible size, so the rows for plain groups skip
    // these checks.
    if (auto* viewPort = dynamic_cast<LayoutViewPort*>(group.get())) {
      EXPECT_EQ(viewPort->contentX(), c.contentX);
      EXPECT_EQ(viewPort->contentY(), c.contentY);
      EXPECT_EQ(viewPort->visibleWidth(), c.width);
      EXPECT_EQ(viewPort->visibleHeight(), c.height);
    }
  }
}

// The content is 500 wide throughout. The limits clamp the measured width: 500 becomes 300 under a
// maximum of 300 and 600 under a minimum of 600. An imposed visible width replaces only the
// visible size, so 200 leaves the full width at 500, while 700 also stretches the full width,
// which is never less than the visible one here.
TEST_F(LayoutGroupTest, VisibleLimitsAndImposedVisibleSizes) {
  struct Case {
    const char* name;
    double minVisibleWidth, maxVisibleWidth, visibleWidth;
    double width, reportedVisibleWidth;
  } cases[] = {
      {"content wider than the maximum", 0, 300, kNaN, 300, 300},
      {"content narrower than the minimum", 600, kLayoutInfinity, kNaN, 600, 600},
      {"imposed visible width", 0, kLayoutInfinity, 200, 500, 200},
      {"imposed width wider than the content", 0, kLayoutInfinity, 700, 700, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto viewPort = onStage<LayoutViewPort>();
    viewPort->addChild(quadAt(0, 0, 500, 40));
    viewPort->setMinVisibleWidth(c.minVisibleWidth);
    viewPort->setMaxVisibleWidth(c.maxVisibleWidth);
    // In the rows with NaN nothing is imposed, and the visible width comes from the clamped
    // content.
    viewPort->setVisibleWidth(c.visibleWidth);
    viewPort->validate();
    EXPECT_EQ(viewPort->width(), c.width);
    EXPECT_EQ(viewPort->visibleWidth(), c.reportedVisibleWidth);
    EXPECT_EQ(viewPort->height(), 40);
  }
}

// The smaller side of 300 × 200 is 200, and a tenth of it is 20. Both directions use that same
// side, so the horizontal step is not 30.
TEST_F(LayoutGroupTest, ScrollStepsAreATenthOfTheSmallerSide) {
  auto viewPort = onStage<LayoutViewPort>();
  viewPort->addChild(quadAt(0, 0, 300, 200));
  viewPort->validate();
  EXPECT_EQ(viewPort->horizontalScrollStep(), 20);
  EXPECT_EQ(viewPort->verticalScrollStep(), 20);
}

// Each row pairs a setter with its getter through member pointers, so one loop covers all four
// limits. A valid 30 is stored first, to show that the refused NaN does not overwrite it.
TEST_F(LayoutGroupTest, NaNVisibleLimitsAreRefusedAndKeepTheOldValue) {
  auto viewPort = host::make<LayoutViewPort>();
  struct Case {
    const char* message;
    void (LayoutViewPort::*set)(double);
    double (LayoutViewPort::*get)() const;
  } cases[] = {
      {"minVisibleWidth cannot be NaN", &LayoutViewPort::setMinVisibleWidth,
       &LayoutViewPort::minVisibleWidth},
      {"maxVisibleWidth cannot be NaN", &LayoutViewPort::setMaxVisibleWidth,
       &LayoutViewPort::maxVisibleWidth},
      {"minVisibleHeight cannot be NaN", &LayoutViewPort::setMinVisibleHeight,
       &LayoutViewPort::minVisibleHeight},
      {"maxVisibleHeight cannot be NaN", &LayoutViewPort::setMaxVisibleHeight,
       &LayoutViewPort::maxVisibleHeight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ((*viewPort).*c.set)(30);
    // The message is compared as well as the type, because it must name the property that was
    // refused.
    try {
      ((*viewPort).*c.set)(kNaN);
      ADD_FAILURE() << "no error";
    } catch (const host::ArgumentError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    EXPECT_EQ(((*viewPort).*c.get)(), 30);
  }
  // A NaN visible size means "measure", and NaN over NaN is no change.
  stage->addChild(viewPort);
  // Validation clears the flags left by the earlier setters, otherwise the last check could not
  // tell whether the NaN call invalidated anything. NaN never equals itself, so a plain comparison
  // in the setter would take this call for a change.
  viewPort->validate();
  viewPort->setVisibleHeight(kNaN);
  EXPECT_FALSE(viewPort->isInvalid());
}

// The first skin is 100 × 40 and the content only 10 × 10, so the skin decides the size. That size
// stays the minimum for later skins, which are stretched or shrunk to fit the group.
TEST_F(LayoutGroupTest, TheFirstSkinSizeStaysTheFloorAndTheSkinFollowsTheGroup) {
  auto group = onStage<LayoutGroup>();
  auto skin = host::make<Quad>(100, 40);
  group->setBackgroundSkin(skin);
  group->addChild(quadAt(0, 0, 10, 10));
  group->validate();
  EXPECT_EQ(group->width(), 100);
  EXPECT_EQ(group->height(), 40);
  // The skin is drawn by the group but is not in its child list, so it has no parent and does not
  // count as a child or an item.
  EXPECT_EQ(skin->parent(), nullptr);
  EXPECT_EQ(group->numChildren(), 1);

  auto larger = host::make<Quad>(50, 50);
  group->setBackgroundSkin(larger);
  group->validate();
  // The second skin is 50 × 50, yet the group stays at 100 × 40: the skin is widened to 100 and
  // its height reduced from 50 to 40.
  EXPECT_EQ(group->width(), 100);
  EXPECT_EQ(group->height(), 40);
  EXPECT_EQ(larger->width(), 100);
  EXPECT_EQ(larger->height(), 40);

  // Content beyond the floor widens the group and its skin.
  group->addChild(quadAt(0, 0, 150, 10));
  group->validate();
  EXPECT_EQ(group->width(), 150);
  EXPECT_EQ(larger->width(), 150);

  auto disabled = host::make<Quad>(5, 5);
  group->setBackgroundDisabledSkin(disabled);
  group->setIsEnabled(false);
  group->validate();
  // Disabling the group switches to the disabled skin, and its own 5 × 5 does not shrink the
  // group, which the content still holds at 150.
  EXPECT_EQ(group->currentBackgroundSkin(), disabled.get());
  EXPECT_EQ(disabled->width(), 150);
}

// The point (80, 30) lies inside the 100 × 40 group but off its 10 × 10 child, (5, 5) lies on the
// child, and x 120 is outside both. A skin makes the empty area touchable. A disabled group
// answers in place of its child, even without a skin.
TEST_F(LayoutGroupTest, HitTests) {
  struct Case {
    const char* name;
    bool skin, enabled, visible, touchable;
    double x, y;
    enum { None, Group, Child } expected;
  } cases[] = {
      {"empty area with a skin", true, true, true, true, 80, 30, Case::Group},
      {"empty area without a skin", false, true, true, true, 80, 30, Case::None},
      {"child of an enabled group", false, true, true, true, 5, 5, Case::Child},
      {"child of a disabled group", false, false, true, true, 5, 5, Case::Group},
      {"invisible group with a skin", true, true, false, true, 80, 30, Case::None},
      {"untouchable group with a skin", true, true, true, false, 80, 30, Case::None},
      {"outside the group with a skin", true, true, true, true, 120, 30, Case::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto group = onStage<LayoutGroup>();
    if (c.skin) group->setBackgroundSkin(host::make<Quad>(100, 40));
    // The explicit size keeps the group at 100 × 40 in the rows without a skin, where its content
    // would measure only 10 × 10.
    group->setSize(100, 40);
    auto child = quadAt(0, 0, 10, 10);
    group->addChild(child);
    group->setIsEnabled(c.enabled);
    group->validate();
    group->setVisible(c.visible);
    group->setTouchable(c.touchable);
    Ref<DisplayObject> hit = group->hitTest(host::geom::Point(c.x, c.y), true);
    DisplayObject* expected = nullptr;
    if (c.expected == Case::Group) expected = group.get();
    if (c.expected == Case::Child) expected = child.get();
    EXPECT_EQ(hit.get(), expected);
  }
}

// The widths 1, 2 and 3 give the sort a known result. The order runs c a b after the insertion, a
// b c when c is added again, b a c after the index change, c a b after the swap and a b c after
// the sort.
TEST_F(LayoutGroupTest, ItemsFollowEveryChangeOfTheChildList) {
  auto group = onStage<LayoutGroup>();
  auto a = quadAt(0, 0, 1, 1), b = quadAt(0, 0, 2, 1), c = quadAt(0, 0, 3, 1);
  group->addChild(a);
  group->addChild(b);
  group->addChildAt(c, 0);
  EXPECT_EQ(items(*group), children(*group));
  group->addChild(c);  // already a child: moves to the end
  EXPECT_EQ(items(*group), children(*group));
  EXPECT_EQ(group->getChildIndex(c), 2);
  group->setChildIndex(a, 1);
  EXPECT_EQ(items(*group), children(*group));
  group->swapChildrenAt(0, 2);
  EXPECT_EQ(items(*group), children(*group));
  // A negative result puts x before y, so the narrowest child comes first.
  group->sortChildren([](DisplayObject* x, DisplayObject* y) { return x->width() - y->width(); });
  EXPECT_EQ(items(*group), (std::vector<DisplayObject*>{a.get(), b.get(), c.get()}));
  EXPECT_EQ(items(*group), children(*group));
  group->removeChildAt(1);
  EXPECT_EQ(items(*group), (std::vector<DisplayObject*>{a.get(), c.get()}));
  EXPECT_EQ(b->parent(), nullptr);

  // Another group taking a child removes it from this group's items.
  auto other = onStage<LayoutGroup>();
  other->addChild(a);
  EXPECT_EQ(items(*group), (std::vector<DisplayObject*>{c.get()}));
  EXPECT_EQ(items(*other), (std::vector<DisplayObject*>{a.get()}));

  // A refused child leaves the items as they were.
  EXPECT_THROW(group->addChildAt(b, 5), host::RangeError);
  // A group cannot be its own child. In this call and the one before it, the refusal must come
  // before the item list is touched, or the two lists would drift apart.
  EXPECT_THROW(group->addChild(group), host::ArgumentError);
  EXPECT_EQ(items(*group), (std::vector<DisplayObject*>{c.get()}));
  EXPECT_EQ(items(*group), children(*group));
}

TEST_F(LayoutGroupTest, AddingAChildAtItsOwnIndexDoesNotInvalidate) {
  auto group = onStage<LayoutGroup>();
  auto a = quadAt(0, 0, 1, 1);
  group->addChild(a);
  group->validate();
  // The group has to be valid beforehand, or the check after the second add would prove nothing.
  ASSERT_FALSE(group->isInvalid());
  group->addChildAt(a, 0);
  EXPECT_FALSE(group->isInvalid());
  EXPECT_EQ(group->numChildren(), 1);
}

// The group listens to its child controls for size changes and stops listening when a child is
// removed.
TEST_F(LayoutGroupTest, ChildResizesRelayoutTheGroupUntilTheChildLeaves) {
  auto group = onStage<LayoutGroup>();
  auto child = host::make<TestControl>();
  child->setSize(10, 10);
  group->addChild(child);
  frame();
  EXPECT_EQ(group->width(), 10);
  child->setWidth(30);
  EXPECT_TRUE(group->isInvalid(LayoutGroup::INVALIDATION_FLAG_LAYOUT));
  frame();
  EXPECT_EQ(group->width(), 30);

  group->removeChild(child);
  // The removal itself invalidates the group. This frame clears that, so a flag seen after the
  // next resize could come only from a leftover listener.
  frame();
  child->setWidth(50);
  EXPECT_FALSE(group->isInvalid());
}

// The second item starts at 10 + 5 = 15 and ends at 15 + 20 = 35, which is the group's width. The
// height is that of the taller item, 15. With a gap of 10 the second item moves to 20.
TEST_F(LayoutGroupTest, ALayoutObjectPositionsTheItemsAndItsChangesRelayout) {
  auto group = onStage<LayoutGroup>();
  auto row = host::make<layout::HorizontalLayout>();
  ASSERT_TRUE(row->useVirtualLayout());
  row->setGap(5);
  group->setLayout(row);
  // A group lays out real children, so taking the layout turns its virtual mode off.
  EXPECT_FALSE(row->useVirtualLayout());
  group->addChild(quadAt(0, 0, 10, 10));
  group->addChild(quadAt(0, 0, 20, 15));
  frame();
  EXPECT_EQ(group->getChildAt(1)->x(), 15);
  EXPECT_EQ(group->width(), 35);
  EXPECT_EQ(group->height(), 15);

  row->setGap(10);
  EXPECT_TRUE(group->isInvalid(LayoutGroup::INVALIDATION_FLAG_LAYOUT));
  frame();
  EXPECT_EQ(group->getChildAt(1)->x(), 20);

  // A layout object let go of no longer reaches the group.
  group->setLayout(nullptr);
  frame();
  row->setGap(1);
  EXPECT_FALSE(group->isInvalid());
  EXPECT_FALSE(row->hasEventListener("change"));
  group->setLayout(row);
  EXPECT_TRUE(row->hasEventListener("change"));
  // Disposing the group must also detach it from the layout object, which the test still holds and
  // which outlives the group's use of it.
  group->dispose();
  EXPECT_FALSE(row->hasEventListener("change"));
}

// Each group has its own row with a gap of 5. The control is 30 wide, so the quad behind it starts
// at 35. The steps then change the control while it is out of the group, put it back excluded,
// include it again and finally hand it to the second group.
TEST_F(LayoutGroupTest, ItemsTakenOutPutBackOrMovedAreLaidOutAsTheyAreNow) {
  auto first = onStage<LayoutGroup>();
  auto second = onStage<LayoutGroup>();
  for (const auto& group : {first, second}) {
    auto row = host::make<layout::HorizontalLayout>();
    row->setGap(5);
    group->setLayout(row);
  }
  auto control = host::make<TestControl>();
  control->setSize(30, 20);
  auto quad = quadAt(0, 0, 10, 10);
  first->addChild(control);
  first->addChild(quad);
  frame();
  EXPECT_EQ(quad->x(), 35);

  // Out of the group it is nobody's item; put back first it is laid out and heard again.
  first->removeChild(control);
  // These changes are made while no group is listening, so the group has to read the control's
  // state afresh when it comes back.
  control->setIncludeInLayout(false);
  control->setX(100);
  frame();
  EXPECT_EQ(quad->x(), 0);
  first->addChildAt(control, 0);
  frame();
  EXPECT_EQ(control->x(), 100);  // excluded: keeps its place
  EXPECT_EQ(quad->x(), 0);
  control->setIncludeInLayout(true);
  frame();
  EXPECT_EQ(control->x(), 0);
  EXPECT_EQ(quad->x(), 35);
  control->setWidth(40);
  EXPECT_TRUE(first->isInvalid(LayoutGroup::INVALIDATION_FLAG_LAYOUT));
  frame();
  EXPECT_EQ(quad->x(), 45);

  // Moved to another group: laid out and heard there, no longer in the first.
  second->addChild(quadAt(0, 0, 20, 20));
  second->addChild(control);
  frame();
  EXPECT_EQ(items(*first), (std::vector<DisplayObject*>{quad.get()}));
  EXPECT_EQ(quad->x(), 0);
  // The control follows the 20 wide quad and the gap: 20 + 5 = 25. Once it is narrowed to 10, the
  // second group ends at 35.
  EXPECT_EQ(control->x(), 25);
  control->setWidth(10);
  EXPECT_FALSE(first->isInvalid());
  EXPECT_TRUE(second->isInvalid(LayoutGroup::INVALIDATION_FLAG_LAYOUT));
  frame();
  EXPECT_EQ(second->width(), 35);
}

// A padding of 4 on each side makes the 100 × 10 quad measure 108 × 18. The imposed 50 limits only
// the visible width, and going back to NaN makes the visible size follow the layout's result.
TEST_F(LayoutGroupTest, AViewPortWithALayoutTakesItsVisibleSizeFromTheResult) {
  auto viewPort = onStage<LayoutViewPort>();
  auto row = host::make<layout::HorizontalLayout>();
  row->setPadding(4);
  viewPort->setLayout(row);
  viewPort->addChild(quadAt(0, 0, 100, 10));
  viewPort->setVisibleWidth(50);
  viewPort->validate();
  EXPECT_EQ(viewPort->getChildAt(0)->x(), 4);
  EXPECT_EQ(viewPort->width(), 108);
  EXPECT_EQ(viewPort->visibleWidth(), 50);
  viewPort->setVisibleWidth(kNaN);
  viewPort->validate();
  EXPECT_EQ(viewPort->visibleWidth(), 108);
  EXPECT_EQ(viewPort->visibleHeight(), 18);
}

// Before initialisation the content is only stored. On an initialised group, replacing it disposes
// the old objects at once, while the new ones become children at the next validation. That is why
// the group is empty between the call and the frame.
TEST_F(LayoutGroupTest, DeclaredContentIsAddedAtInitialisationAndReplacedWithDisposal) {
  auto group = host::make<LayoutGroup>();
  auto a = host::make<LayoutTrackedQuad>(10, 10), b = host::make<LayoutTrackedQuad>(10, 10);
  group->setMarkupContent(layout::ItemList{a, b});
  EXPECT_EQ(group->numChildren(), 0);
  stage->addChild(group);
  EXPECT_EQ(children(*group), (std::vector<DisplayObject*>{a.get(), b.get()}));

  auto c = host::make<LayoutTrackedQuad>(10, 10);
  group->setMarkupContent(layout::ItemList{c});
  EXPECT_TRUE(a->disposed);
  EXPECT_TRUE(b->disposed);
  EXPECT_EQ(group->numChildren(), 0);
  frame();
  EXPECT_EQ(children(*group), (std::vector<DisplayObject*>{c.get()}));
  EXPECT_FALSE(c->disposed);

  group->setMarkupContent(std::nullopt);
  EXPECT_TRUE(c->disposed);
  EXPECT_EQ(group->markupContent(), nullptr);
}

// The rectangle is in the group's own coordinates, so it starts at (0, 0) wherever the group
// stands. It is brought up to date by validation, and switching clipping off removes it.
TEST_F(LayoutGroupTest, TheClipRectangleFollowsTheSize) {
  auto group = onStage<LayoutGroup>();
  group->setClipContent(true);
  group->setSize(40, 30);
  group->validate();
  ASSERT_NE(group->clipRect(), nullptr);
  EXPECT_TRUE(group->clipRect()->equals(host::geom::Rectangle(0, 0, 40, 30)));
  group->setSize(60, 20);
  group->validate();
  EXPECT_TRUE(group->clipRect()->equals(host::geom::Rectangle(0, 0, 60, 20)));
  group->setClipContent(false);
  group->validate();
  EXPECT_EQ(group->clipRect(), nullptr);
}

}  // namespace
}  // namespace widgets::controls
