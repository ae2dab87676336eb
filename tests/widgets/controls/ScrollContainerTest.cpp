// The scroll container: ordinary child operations reach the view port, raw ones the
// container's own list (the bypass flag restored whatever happens), the layout object and
// declared content handed to the view port, and a container of image rows dragged and thrown
// by a finger on the headless stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/textures/Texture.h"
#include "host/core/Error.h"
#include "host/display/BitmapData.h"
#include "widgets/controls/ScrollContainer.h"
#include "widgets/controls/ScrollTestSupport.h"
#include "widgets/layout/VerticalLayout.h"

namespace widgets::controls {
namespace {

using engine::display::DisplayObject;
using engine::display::Quad;
using host::Ref;
using widgetstest::Log;

// A quad that remembers being disposed.
class TrackedQuad : public Quad {
 public:
  TrackedQuad() : Quad(10, 10) {}
  void dispose() override {
    disposed = true;
    Quad::dispose();
  }
  bool disposed = false;
};

class ScrollContainerTest : public widgetstest::ScrollStageTest {
 protected:
  Ref<ScrollContainer> container() {
    auto c = host::make<ScrollContainer>();
    c->setScrollBarDisplayMode(Scroller::SCROLL_BAR_DISPLAY_MODE_NONE);
    return c;
  }
  static DisplayObject* viewPortOf(ScrollContainer& c) {
    return dynamic_cast<DisplayObject*>(c.viewPort());
  }
};

TEST_F(ScrollContainerTest, ChildrenGoToTheViewPortAndPartsToTheContainer) {
  auto c = container();
  EXPECT_EQ(c->numChildren(), 0);
  ASSERT_EQ(c->numRawChildren(), 1);
  EXPECT_EQ(c->getRawChildAt(0).get(), viewPortOf(*c));

  auto a = host::make<Quad>(50, 400);
  a->setName("a");
  auto b = host::make<Quad>(30, 30);
  c->addChild(a);
  c->addChild(b);
  EXPECT_EQ(c->numChildren(), 2);
  EXPECT_EQ(c->getChildAt(0), a);
  EXPECT_EQ(c->getChildByName("a"), a);
  EXPECT_EQ(c->getChildIndex(b), 1);
  EXPECT_EQ(a->parent(), viewPortOf(*c));
  c->swapChildrenAt(0, 1);
  EXPECT_EQ(c->getChildAt(0), b);
  c->setChildIndex(a, 0);
  EXPECT_EQ(c->getChildAt(0), a);
  c->sortChildren([](DisplayObject* x, DisplayObject* y) { return x->width() - y->width(); });
  EXPECT_EQ(c->getChildAt(0), b);
  EXPECT_EQ(c->numRawChildren(), 1);

  // The content measurement includes the children: the container takes their size.
  stage().addChild(c);
  frame();
  EXPECT_EQ(c->width(), 50);
  EXPECT_EQ(c->height(), 400);

  c->removeChild(b);
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_EQ(c->numChildren(), 1);
}

TEST_F(ScrollContainerTest, RawOperationsActOnTheContainerAndLeaveTheBypassOn) {
  auto c = container();
  auto b = host::make<Quad>(5, 5);
  auto d = host::make<Quad>(5, 5);
  c->addRawChild(b);
  c->addRawChild(d);
  EXPECT_EQ(b->parent(), c.get());
  EXPECT_EQ(c->getRawChildIndex(b), 1);
  c->addRawChild(b);  // already there: to the front, once
  EXPECT_EQ(c->numRawChildren(), 3);
  EXPECT_EQ(c->getRawChildIndex(b), 2);
  EXPECT_EQ(c->numChildren(), 0);

  c->swapRawChildren(b, d);
  EXPECT_EQ(c->getRawChildIndex(b), 1);
  auto stranger = host::make<Quad>(5, 5);
  try {
    c->swapRawChildren(b, stranger);
    ADD_FAILURE() << "no error";
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Not a child of this container");
  }
  EXPECT_EQ(c->getRawChildIndex(b), 1);
  EXPECT_EQ(c->removeRawChild(stranger), stranger);
  EXPECT_EQ(c->numRawChildren(), 3);

  // A raw operation the display list refuses leaves the bypass on.
  EXPECT_THROW(c->removeRawChildAt(9), host::RangeError);
  EXPECT_THROW(c->addRawChildAt(stranger, 9), host::RangeError);
  EXPECT_THROW(c->swapRawChildrenAt(0, 9), host::RangeError);
  EXPECT_TRUE(c->displayListBypassEnabled);
  c->addChild(stranger);
  EXPECT_EQ(stranger->parent(), viewPortOf(*c));

  c->removeRawChild(d, true);
  EXPECT_EQ(d->parent(), nullptr);
  EXPECT_EQ(c->numRawChildren(), 2);

  // A raw child taken by another container leaves the container's own list.
  auto other = host::make<engine::display::Sprite>();
  other->addChild(b);
  EXPECT_EQ(b->parent(), other.get());
  EXPECT_EQ(c->numRawChildren(), 1);
}

TEST_F(ScrollContainerTest, TheLayoutObjectReachesTheViewPortAtValidation) {
  auto c = container();
  auto column = host::make<layout::VerticalLayout>();
  column->setGap(5);
  ASSERT_TRUE(column->useVirtualLayout());
  c->setLayout(column);
  c->addChild(host::make<Quad>(20, 10));
  c->addChild(host::make<Quad>(20, 10));
  stage().addChild(c);
  frame();
  auto* viewPort = dynamic_cast<LayoutGroup*>(c->viewPort());
  ASSERT_NE(viewPort, nullptr);
  EXPECT_EQ(viewPort->layout(), column.get());
  EXPECT_FALSE(column->useVirtualLayout());
  EXPECT_EQ(c->getChildAt(1)->y(), 15);
  EXPECT_EQ(c->height(), 25);

  c->setLayout(nullptr);
  frame();
  EXPECT_EQ(viewPort->layout(), nullptr);
}

TEST_F(ScrollContainerTest, DeclaredContentLivesInTheViewPortAndIsDisposedWhenReplaced) {
  auto c = container();
  auto a = host::make<TrackedQuad>(), b = host::make<TrackedQuad>();
  c->setMarkupContent(layout::ItemList{a, b});
  stage().addChild(c);
  EXPECT_EQ(c->numChildren(), 2);
  EXPECT_EQ(a->parent(), viewPortOf(*c));

  auto d = host::make<TrackedQuad>();
  c->setMarkupContent(layout::ItemList{d});
  EXPECT_TRUE(a->disposed);
  EXPECT_TRUE(b->disposed);
  EXPECT_EQ(c->numChildren(), 0);
  frame();
  EXPECT_EQ(c->numChildren(), 1);
  EXPECT_EQ(d->parent(), viewPortOf(*c));
  EXPECT_FALSE(d->disposed);
}

TEST_F(ScrollContainerTest, ReadjustingTheLayoutMeasuresAgain) {
  auto c = container();
  auto a = host::make<Quad>(20, 20);
  c->addChild(a);
  stage().addChild(c);
  frame();
  a->setHeight(60);  // nothing the view port can observe
  frame();
  EXPECT_EQ(c->height(), 20);
  c->readjustLayout();
  EXPECT_TRUE(c->isInvalid(ScrollContainer::INVALIDATION_FLAG_SIZE));
  frame();
  EXPECT_EQ(c->height(), 60);
}

// Ten image rows of 200 × 100 in a container 200 × 300 at (20, 40): the range is 0 to 700.
TEST_F(ScrollContainerTest, ImageRowsAreDraggedThrownAndSnappedBack) {
  auto c = container();
  c->setX(20);
  c->setY(40);
  c->setSize(200, 300);
  c->setLayout(host::make<layout::VerticalLayout>());
  for (int row = 0; row < 10; ++row) {
    auto pixels = host::make<host::display::BitmapData>(20, 10, false, 0xFF000000u | (row * 0x1F));
    auto image = host::make<engine::display::Image>(
        engine::textures::Texture::fromBitmapData(pixels, false));
    image->setWidth(200);
    image->setHeight(100);
    c->addChild(image);
  }
  stage().addChild(c);
  frame();
  ASSERT_EQ(c->maxVerticalScrollPosition(), 700);
  record(*c, {"scrollStart", "scroll", "scrollComplete", "beginInteraction", "endInteraction"});

  // A steady drag upwards, one pixel per millisecond, then the finger lets go.
  double y = 320;
  in().fingerDown(0, 120, y);
  frame();
  for (int i = 0; i < 7; ++i) {
    y -= 40;
    in().fingerMove(0, 120, y);
    frame();
  }
  const double released = c->verticalScrollPosition();
  EXPECT_EQ(released, 240);  // the first 40 pixels crossed the threshold
  in().fingerUp(0, 120, y);
  frame();
  ASSERT_NE(c->verticalAutoScrollTween(), nullptr);
  frame(100);
  // The throw carried the content on, past the finger's last place, and came to rest.
  EXPECT_GT(c->verticalScrollPosition(), released + 400);
  EXPECT_LE(c->verticalScrollPosition(), 700);
  EXPECT_EQ(c->verticalAutoScrollTween(), nullptr);
  EXPECT_EQ(viewPortOf(*c)->y(), -c->verticalScrollPosition());
  // Each row went with the content: the one under the finger is still a row of the list.
  auto hit = stage().hitTest(host::geom::Point(120, 200), true);
  EXPECT_EQ(hit ? hit->parent() : nullptr, viewPortOf(*c));

  Log events;
  for (const std::string& e : log)
    if (e != "scroll" || events.empty() || events.back() != "scroll") events.push_back(e);
  EXPECT_EQ(events, (Log{"beginInteraction", "scrollStart", "scroll", "endInteraction", "scroll",
                         "scrollComplete"}));

  // Pulled past the top, the content follows a third of the way and snaps back.
  c->setVerticalScrollPosition(0);
  frame();
  log.clear();
  y = 100;
  in().fingerDown(0, 120, y);
  frame();
  for (int i = 0; i < 4; ++i) {
    y += 30;
    in().fingerMove(0, 120, y);
    frame();
  }
  EXPECT_LT(c->verticalScrollPosition(), 0);
  in().fingerUp(0, 120, y);
  frame(20);
  EXPECT_EQ(c->verticalScrollPosition(), 0);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "scrollComplete");
  EXPECT_EQ(std::count(log.begin(), log.end(), "endInteraction"), 1);
}

}  // namespace
}  // namespace widgets::controls
