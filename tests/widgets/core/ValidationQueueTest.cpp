// The validation queue: one pass per frame in ascending depth, insertion during a pass,
// delayed adds, and recovery from a failing validation.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/display/Sprite.h"
#include "widgets/WidgetsTestSupport.h"
#include "widgets/core/IValidating.h"
#include "widgets/core/ValidationQueue.h"
#include "widgets/utils/display/getDisplayObjectDepthFromStage.h"

namespace widgets::core {
namespace {

using host::Ref;
using Order = std::vector<std::string>;

// A validating object of a fixed depth that records when it is validated.
class Item : public engine::display::Sprite, public virtual IValidating {
 public:
  Item(std::string name, int32_t depth, Order* order) : mDepth(depth), mOrder(order) {
    setName(std::move(name));
  }
  int32_t depth() const override { return mDepth; }
  void validate() override {
    mOrder->push_back(name());
    if (onValidate) {
      auto run = std::move(onValidate);
      run();
    }
  }
  std::function<void()> onValidate;

 private:
  int32_t mDepth;
  Order* mOrder;
};

class ValidationQueueTest : public widgetstest::WidgetsTest {
 protected:
  Ref<Item> item(std::string name, int32_t depth) {
    return host::make<Item>(std::move(name), depth, &order);
  }
  ValidationQueue& queue() { return *ValidationQueue::forEngine(engine.get()); }
  Order order;
};

TEST_F(ValidationQueueTest, OneQueuePerEngine) {
  EXPECT_EQ(ValidationQueue::forEngine(nullptr), nullptr);
  ValidationQueue* first = ValidationQueue::forEngine(engine.get());
  EXPECT_EQ(ValidationQueue::forEngine(engine.get()), first);
  auto other = host::make<engine::core::Engine>(host::geom::Rectangle(0, 0, 10, 10));
  EXPECT_NE(ValidationQueue::forEngine(other.get()), first);
  other->dispose();
}

TEST_F(ValidationQueueTest, TheMapKeepsNoEngineAlive) {
  auto other = host::make<engine::core::Engine>(host::geom::Rectangle(0, 0, 10, 10));
  host::Weak<engine::core::Engine> weak(other);
  ValidationQueue::forEngine(other.get())->addControl(item("a", 1).get(), false);
  other->dispose();
  engine->makeCurrent();
  other = nullptr;
  EXPECT_TRUE(weak.expired());
}

TEST_F(ValidationQueueTest, APassValidatesInAscendingDepth) {
  for (auto& [name, depth] : std::vector<std::pair<std::string, int>>{{"3", 3}, {"1", 1}, {"2", 2}})
    queue().addControl(item(name, depth).get(), false);
  frame();
  EXPECT_EQ(order, (Order{"1", "2", "3"}));
  order.clear();
  frame();  // an empty queue does nothing
  EXPECT_TRUE(order.empty());
}

struct InsertCase {
  int depth;
  bool delay;
  Order expected;
};

class QueueInsertTest : public ValidationQueueTest,
                        public testing::WithParamInterface<InsertCase> {};

TEST_P(QueueInsertTest, ObjectsAddedDuringAPassKeepTheOrder) {
  const InsertCase& c = GetParam();
  Ref<Item> two = item("2", 2);
  Ref<Item> added = item("new", c.depth);
  two->onValidate = [&] { queue().addControl(added.get(), c.delay); };
  queue().addControl(item("4a", 4).get(), false);
  queue().addControl(two.get(), false);
  queue().addControl(item("4b", 4).get(), false);
  frame();
  frame();
  EXPECT_EQ(order, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, QueueInsertTest,
                         testing::Values(InsertCase{3, false, {"2", "new", "4a", "4b"}},
                                         InsertCase{4, false, {"2", "4a", "4b", "new"}},
                                         InsertCase{1, false, {"2", "new", "4a", "4b"}},
                                         InsertCase{1, true, {"2", "4a", "4b", "new"}}));

TEST_F(ValidationQueueTest, DelayedAddOutsideAPassJoinsTheComingPass) {
  queue().addControl(item("a", 1).get(), true);
  frame();
  EXPECT_EQ(order, (Order{"a"}));
}

TEST_F(ValidationQueueTest, AnObjectWaitingAlreadyIsNotAddedTwice) {
  Ref<Item> a = item("a", 1);
  queue().addControl(a.get(), false);
  queue().addControl(a.get(), false);
  frame();
  EXPECT_EQ(order, (Order{"a"}));
}

TEST_F(ValidationQueueTest, TheQueueJoinsTheJugglerWithItsFirstObject) {
  ValidationQueue& q = queue();
  const Ref<engine::animation::IAnimatable> asAnimatable(&q);
  EXPECT_FALSE(engine->juggler()->contains(asAnimatable));
  q.addControl(item("a", 1).get(), false);
  EXPECT_TRUE(engine->juggler()->contains(asAnimatable));
  q.dispose();
  EXPECT_FALSE(engine->juggler()->contains(asAnimatable));
}

TEST_F(ValidationQueueTest, AFailingValidationLeavesTheRestForTheNextFrame) {
  Ref<Item> failing = item("failing", 1);
  Ref<Item> later = item("later", 2);
  failing->onValidate = [&] {
    queue().addControl(item("delayed", 5).get(), true);
    throw std::runtime_error("broken");
  };
  queue().addControl(failing.get(), false);
  queue().addControl(later.get(), false);
  EXPECT_THROW(frame(), std::runtime_error);
  EXPECT_FALSE(queue().isValidating());
  EXPECT_EQ(order, (Order{"failing"}));
  frame();
  EXPECT_EQ(order, (Order{"failing", "later", "delayed"}));
}

TEST_F(ValidationQueueTest, DepthCountsStepsFromTheStage) {
  auto parent = host::make<engine::display::Sprite>();
  auto child = host::make<engine::display::Sprite>();
  parent->addChild(child);
  EXPECT_EQ(utils::display::getDisplayObjectDepthFromStage(*child), -1);
  stage->addChild(parent);
  EXPECT_EQ(utils::display::getDisplayObjectDepthFromStage(*stage), 0);
  EXPECT_EQ(utils::display::getDisplayObjectDepthFromStage(*parent), 1);
  EXPECT_EQ(utils::display::getDisplayObjectDepthFromStage(*child), 2);
}

}  // namespace
}  // namespace widgets::core
