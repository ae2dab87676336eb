// The game's scrolling list on the headless stage: items shown only while they meet the
// window, told when they enter or leave it, the rectangle taken from x, y and the bounds'
// size, removal and reset, and the flag that tells a drag from a tap under a real finger.
#include "tovan/engine/display/ScrollContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Quad.h"
#include "host/core/ClassInfo.h"
#include "tovan/StageFixture.h"
#include "tovan/engine/display/ScrollContainerItem.h"
#include "widgets/StubTextRenderer.h"
#include "widgets/system/DeviceCapabilities.h"

namespace tovantest {
namespace {

using engine::display::Quad;
using host::Ref;
using tovan::engine::display::ScrollContainer;
using tovan::engine::display::ScrollContainerItem;

// An item that logs its hooks.
class LoggingItem : public ScrollContainerItem {
 public:
  LoggingItem(std::vector<std::string>* log, std::string name) : mLog(log) {
    setName(std::move(name));
  }
  void inView() override { mLog->push_back("in " + name()); }
  void outView() override { mLog->push_back("out " + name()); }

 private:
  std::vector<std::string>* mLog;
};

class ScrollContainerTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    if (HasFatalFailure()) return;
    widgets::system::DeviceCapabilities::setDpi(160);
    widgetstest::StubTextRenderer::install();  // for the scroll bars' thumbs
  }

  // A container 300 × 400 at (100, 100) with `count` items 300 × 100 at y = 0, 100, …, each
  // placed before it is listed (so that nothing is checked yet) or after.
  Ref<ScrollContainer> addList(int count, bool placeBeforeListing = false) {
    auto list = host::make<ScrollContainer>();
    list->setX(100);
    list->setY(100);
    list->setSize(300, 400);
    stage().addChild(list);
    frame();  // the first validation dispatches a "scroll"; the items come after it
    for (int i = 0; i < count; ++i) {
      auto item = host::make<LoggingItem>(&log, std::to_string(i * 100));
      item->addChild(host::make<Quad>(300, 100, i % 2 ? 0x406080u : 0x608040u));
      if (placeBeforeListing) item->setY(i * 100);
      list->addScrollContainerItem(item);
      if (!placeBeforeListing) item->setY(i * 100);
    }
    log.clear();
    return list;
  }
  // The names of the items shown, in list order.
  static std::vector<std::string> shown(const ScrollContainer& list) {
    std::vector<std::string> names;
    for (const auto& item : list.inViewItem()) names.push_back(item->name());
    return names;
  }
  static std::vector<std::string> names(std::initializer_list<int> ys) {
    std::vector<std::string> out;
    for (int y : ys) out.push_back(std::to_string(y));
    return out;
  }

  std::vector<std::string> log;
};

TEST_F(ScrollContainerTest, ItemsMeetingTheWindowAreShownTouchingEdgesIncluded) {
  auto list = addList(10);
  list->dispatchEventWith("scroll");
  EXPECT_EQ(shown(*list), names({0, 100, 200, 300, 400}));
  EXPECT_FALSE(list->items()[5]->visible());
  list->setVerticalScrollPosition(200);
  frame();  // "scroll" comes with the validation
  EXPECT_EQ(shown(*list), names({100, 200, 300, 400, 500, 600}));
  EXPECT_EQ(log, (std::vector<std::string>{"out 0", "in 500", "in 600"}))
      << "hooks only on changes";
  EXPECT_EQ(list->items().size(), 10u);
}

TEST_F(ScrollContainerTest, MovingAnItemReevaluatesTheWholeList) {
  auto list = addList(6, true);
  EXPECT_EQ(list->inViewItem().size(), 6u) << "added items keep their flag until a check";
  EXPECT_TRUE(log.empty());
  auto last = Ref<ScrollContainerItem>(dynamic_cast<ScrollContainerItem*>(list->items()[5].get()));
  last->setY(150);
  EXPECT_EQ(shown(*list), names({0, 100, 200, 300, 400, 500}));
  EXPECT_EQ(log,
            (std::vector<std::string>{"in 0", "in 100", "in 200", "in 300", "in 400", "in 500"}));
  log.clear();
  last->setY(900);
  EXPECT_EQ(log, (std::vector<std::string>{"out 500"}));
  EXPECT_FALSE(last->isInView());
  EXPECT_FALSE(last->visible());
}

TEST_F(ScrollContainerTest, TheRectangleStartsAtXAndYWhateverThePivot) {
  auto list = addList(0);
  auto item = host::make<LoggingItem>(&log, "pivoted");
  item->addChild(host::make<Quad>(300, 100));
  item->setPivotY(150);  // drawn from y - 150
  list->addScrollContainerItem(item);
  item->setY(450);  // drawn at 300 … 400, inside the window
  EXPECT_FALSE(item->visible()) << "tested as 450 … 550, below the window";
  item->setY(400);
  EXPECT_TRUE(item->visible());
}

TEST_F(ScrollContainerTest, TheSizeIsTakenOnStageAndOnChildChanges) {
  auto list = addList(1);
  auto item = Ref<ScrollContainerItem>(dynamic_cast<ScrollContainerItem*>(list->items()[0].get()));
  EXPECT_EQ(item->viewPort().y, 0);
  EXPECT_EQ(item->viewPort().width, 300);
  EXPECT_EQ(item->viewPort().height, 100);
  auto tall = host::make<Quad>(50, 700);
  item->addChild(tall);
  EXPECT_EQ(item->viewPort().height, 700);
  tall->setHeight(10);
  EXPECT_EQ(item->viewPort().height, 700) << "a child's own resize is not seen";
  item->removeChildAt(1);
  EXPECT_EQ(item->viewPort().height, 100);
}

TEST_F(ScrollContainerTest, RemovalResetAndDisposal) {
  auto list = addList(3);
  auto stranger = host::make<ScrollContainerItem>();
  list->removeScrollContainerItem(stranger);  // not listed: nothing happens
  EXPECT_EQ(list->items().size(), 3u);

  auto first = Ref<ScrollContainerItem>(dynamic_cast<ScrollContainerItem*>(list->items()[0].get()));
  list->removeScrollContainerItem(first);
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_EQ(first->scrollContainer(), nullptr);
  list->addScrollContainerItem(first);
  list->addScrollContainerItem(first);
  EXPECT_EQ(list->items().size(), 4u) << "an item added twice is listed twice";

  auto second =
      Ref<ScrollContainerItem>(dynamic_cast<ScrollContainerItem*>(list->items()[1].get()));
  second->dispose();
  EXPECT_EQ(second->scrollContainer(), nullptr);
  EXPECT_EQ(list->items().size(), 4u) << "a disposed item stays listed";
  list->dispatchEventWith("scroll");  // and is still checked safely

  std::vector<Ref<ScrollContainerItem>> all;
  for (const auto& item : list->items()) {
    all.push_back(Ref<ScrollContainerItem>(dynamic_cast<ScrollContainerItem*>(item.get())));
    item->addEventListener("probe", host::Function([] {}));
  }
  list->reset(true);
  EXPECT_TRUE(list->items().empty());
  EXPECT_TRUE(list->inViewItem().empty());
  for (const auto& item : all) {
    EXPECT_FALSE(item->hasEventListener("probe")) << "disposed";
    EXPECT_EQ(item->parent(), nullptr);
  }
}

TEST_F(ScrollContainerTest, ScrollingIsSetByAMoveAfterAScrollUntilTheScrollingRests) {
  auto list = addList(10);
  frame();  // the content's new size validated
  // A finger that moves less than the drag threshold: no scroll, no drag.
  down(250, 300);
  move(250, 303);
  up(250, 303);
  EXPECT_FALSE(list->scrolling());

  // A quick upward drag, released while moving: the list is thrown.
  down(250, 400);
  move(250, 380);
  EXPECT_FALSE(list->scrolling()) << "the first move only starts the drag";
  for (int y = 340; y >= 180; y -= 40) move(250, y);
  EXPECT_TRUE(list->scrolling());
  up(250, 180);
  EXPECT_TRUE(list->scrolling()) << "the throw goes on";
  const double afterRelease = list->verticalScrollPosition();
  bool rested = false;
  for (int i = 0; i < 120 && !rested; ++i) {
    frame();
    rested = !list->scrolling();
  }
  EXPECT_TRUE(rested);
  EXPECT_GT(list->verticalScrollPosition(), afterRelease) << "it was thrown further";
  EXPECT_EQ(list->items()[0]->visible(), list->verticalScrollPosition() <= 100);
}

}  // namespace
}  // namespace tovantest
