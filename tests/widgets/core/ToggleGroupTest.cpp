// The toggle group: selection on add, remove and move, required selections, the errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Error.h"
#include "host/errors/IllegalOperationError.h"
#include "widgets/WidgetsTestSupport.h"
#include "widgets/controls/ToggleButton.h"
#include "widgets/core/ToggleGroup.h"

namespace widgets::core {
namespace {

using controls::ToggleButton;
using host::Ref;

class ToggleGroupTest : public widgetstest::WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    group->addEventListener("change", host::Function([this] { ++changes; }));
  }
  std::vector<Ref<ToggleButton>> add(int count) {
    std::vector<Ref<ToggleButton>> items;
    for (int i = 0; i < count; ++i) {
      items.push_back(host::make<ToggleButton>());
      group->addItem(items.back());
    }
    return items;
  }
  // "1" for the selected members, "0" for the others, in group order.
  std::string flags(const std::vector<Ref<ToggleButton>>& items) {
    std::string text;
    for (const auto& item : items) text += item->isSelected() ? "1" : "0";
    return text;
  }
  Ref<ToggleGroup> group = host::make<ToggleGroup>();
  int changes = 0;
};

TEST_F(ToggleGroupTest, TheFirstMemberIsSelectedOnAdd) {
  auto items = add(3);
  EXPECT_EQ(group->selectedIndex(), 0);
  EXPECT_EQ(flags(items), "100");
  EXPECT_EQ(changes, 1);
  group->setSelectedIndex(0);  // the same index: states re-applied, nothing dispatched
  EXPECT_EQ(changes, 1);
  items[2]->setIsSelected(true);  // selected by the user
  EXPECT_EQ(group->selectedIndex(), 2);
  EXPECT_EQ(flags(items), "001");
  items[2]->setIsSelected(false);  // a required selection is restored silently
  EXPECT_TRUE(items[2]->isSelected());
  EXPECT_EQ(changes, 2);
  group->setSelectedIndex(-1);
  EXPECT_EQ(flags(items), "000");
}

TEST_F(ToggleGroupTest, WithoutARequiredSelectionMembersMayAllBeOff) {
  group->setIsSelectionRequired(false);
  auto items = add(2);
  EXPECT_EQ(group->selectedIndex(), -1);
  items[1]->setIsSelected(true);
  EXPECT_EQ(group->selectedIndex(), 1);
  items[1]->setIsSelected(false);
  EXPECT_EQ(group->selectedIndex(), -1);
  group->setIsSelectionRequired(true);
  EXPECT_EQ(group->selectedIndex(), 0);
}

TEST_F(ToggleGroupTest, RemovingAndMovingMembersKeepsTheSelection) {
  struct Case {
    const char* name;
    int selected;
    std::vector<int> removals;  // indices into the original four
    int selectedAfter;
    int selectedMember;  // original index of the member selected after
  };
  const std::vector<Case> cases = {
      {"remove before", 2, {0}, 1, 2},
      {"remove the selected", 2, {2}, 2, 3},
      {"remove the selected last", 3, {3}, 2, 2},
      {"remove after", 1, {3}, 1, 1},
  };
  for (const Case& c : cases) {
    group = host::make<ToggleGroup>();
    auto items = add(4);
    group->setSelectedIndex(c.selected);
    for (int r : c.removals) group->removeItem(items[static_cast<size_t>(r)]);
    EXPECT_EQ(group->selectedIndex(), c.selectedAfter) << c.name;
    EXPECT_EQ(group->selectedItem(), items[static_cast<size_t>(c.selectedMember)].get()) << c.name;
  }
  group = host::make<ToggleGroup>();
  auto items = add(3);
  group->setSelectedIndex(2);
  group->setItemIndex(items[0], 2);  // [B, C, A]
  EXPECT_EQ(group->selectedIndex(), 1);
  EXPECT_EQ(group->selectedItem(), items[2].get());
}

TEST_F(ToggleGroupTest, RemovingEveryMemberReportsOnceAndLeavesTheirFlags) {
  auto items = add(3);
  group->setSelectedIndex(1);
  changes = 0;
  group->removeAllItems();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(group->selectedIndex(), -1);
  EXPECT_TRUE(items[1]->isSelected());
  items[0]->setIsSelected(true);  // no longer heard
  EXPECT_EQ(group->selectedIndex(), -1);
}

TEST_F(ToggleGroupTest, ErrorsLeaveTheGroupUnchanged) {
  auto items = add(3);
  try {
    group->setSelectedIndex(3);
    FAIL();
  } catch (const host::RangeError& e) {
    EXPECT_EQ(e.message(), "Index 3 is out of range 3 for ToggleGroup.");
  }
  try {
    group->addItem(nullptr);
    FAIL();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(), "IToggle passed to ToggleGroup addItem() must not be null.");
  }
  try {
    group->addItem(items[0]);
    FAIL();
  } catch (const host::errors::IllegalOperationError& e) {
    EXPECT_EQ(e.message(), "Cannot add an item to a ToggleGroup more than once.");
  }
  try {
    group->setItemIndex(host::make<ToggleButton>(), 0);
    FAIL();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(),
              "Attempting to set index of an item that has not been added to this ToggleGroup.");
  }
  EXPECT_EQ(group->selectedIndex(), 0);
  EXPECT_EQ(group->numItems(), 3);
}

}  // namespace
}  // namespace widgets::core
