// The tab bar: tabs made from a collection, selection kept across edits, reuse of tabs, the
// layout of the tabs and the timing of "change".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Quad.h"
#include "host/core/Array.h"
#include "host/core/PlainObject.h"
#include "widgets/StubTextRenderer.h"
#include "widgets/WidgetsTestSupport.h"
#include "widgets/controls/TabBar.h"

namespace widgets::controls {
namespace {

using host::Ref;
using host::Value;

// Each test fills the bar from a collection, calls validate() to commit what it set, and then
// reads the tabs, the selection and the number of "change" events. The calls to validate() are
// made by hand because the bar is never put on a stage here. Where a test checks the count before
// validate(), it is testing whether "change" comes at once or with the commit.
class TabBarTest : public widgetstest::WidgetsTest {
 protected:
  // The listener is attached before any test sets a collection, so a "change" from the very first
  // selection would be counted too.
  void SetUp() override {
    WidgetsTest::SetUp();
    widgetstest::StubTextRenderer::install();
    bar->addEventListener("change", host::Function([this] { ++changes; }));
  }
  static Ref<data::ListCollection> collection(std::initializer_list<Value> items) {
    return host::make<data::ListCollection>(Value(host::Array::of(items)));
  }
  // Reads the tabs rather than the items, so a comparison shows what the bar wrote into them and
  // in which order.
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const auto& tab : bar->tabs()) out.push_back(tab->label());
    return out;
  }
  Ref<TabBar> bar = host::make<TabBar>();
  int changes = 0;
};

TEST_F(TabBarTest, TabsTakeTheirLabelsAndIconsFromTheItems) {
  auto shop = host::make<host::PlainObject>();
  auto icon = host::make<engine::display::Quad>(8, 8);
  shop->setDynamic("label", "Shop");
  shop->setDynamic("defaultIcon", Value(icon));
  // A plain string is its own label, while an object supplies "label" and "defaultIcon" by name.
  bar->setDataProvider(collection({"Home", Value(shop)}));
  bar->validate();
  EXPECT_EQ(labels(), (std::vector<std::string>{"Home", "Shop"}));
  EXPECT_EQ(bar->tabs()[1]->defaultIcon(), icon.get());
  EXPECT_EQ(bar->tabs()[0]->defaultIcon(), nullptr);
  EXPECT_EQ(bar->selectedIndex(), 0);
  EXPECT_EQ(changes, 0);  // the first collection selects its first item silently
}

TEST_F(TabBarTest, ASingleItemGetsTheFirstTab) {
  int firstMade = 0;
  // The sole tab is both first and last, and the first tab's factory and name must win. The
  // counter is a local taken by reference, so the factory must not run once the test body has
  // ended.
  bar->setFirstTabFactory(host::Function([&firstMade]() -> Ref<ToggleButton> {
    ++firstMade;
    return host::make<ToggleButton>();
  }));
  bar->setCustomFirstTabName("first-tab");
  bar->setDataProvider(collection({"only"}));
  bar->validate();
  ASSERT_EQ(bar->tabs().size(), 1u);
  EXPECT_EQ(firstMade, 1);
  EXPECT_TRUE(bar->tabs()[0]->styleNameList()->contains("first-tab"));
}

TEST_F(TabBarTest, ReplacingTheCollectionReportsTheNewSelection) {
  bar->setDataProvider(collection({"a", "b", "c"}));
  bar->validate();
  bar->setSelectedIndex(2);
  // Selecting the same index again must add nothing: the count below is 1 for both calls.
  bar->setSelectedIndex(2);
  bar->validate();
  EXPECT_EQ(changes, 1);
  bar->setDataProvider(collection({1, 2, 3, 4, 5}));
  EXPECT_EQ(changes, 1);  // a new index: reported when committed
  bar->validate();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(bar->selectedIndex(), 0);
  bar->setDataProvider(collection({"x"}));  // index 0 stays, another item: at once
  EXPECT_EQ(changes, 3);
  bar->validate();
  EXPECT_EQ(changes, 3);
  bar->setDataProvider(collection({}));
  bar->validate();
  EXPECT_EQ(bar->selectedIndex(), -1);
}

TEST_F(TabBarTest, TheSelectionFollowsItsItemThroughEdits) {
  Ref<data::ListCollection> items = collection({"A", "B", "C"});
  bar->setDataProvider(items);
  bar->validate();
  bar->setSelectedIndex(2);
  bar->validate();
  // Removing "A" moves "C" from index 2 to 1, and inserting "X" in front moves it back to 2.
  items->removeItemAt(0);
  bar->validate();
  EXPECT_EQ(bar->selectedIndex(), 1);
  EXPECT_EQ(bar->selectedItem(), Value("C"));
  items->addItemAt("X", 0);
  bar->validate();
  EXPECT_EQ(bar->selectedIndex(), 2);
  EXPECT_EQ(bar->selectedItem(), Value("C"));
  // "C" is gone with the old data, so there is no item to follow and the selection falls back to
  // index 0.
  items->setData(Value(host::Array::of({"P", "Q"})));
  bar->validate();
  EXPECT_EQ(bar->selectedIndex(), 0);
  // Counting from here leaves out the events of the edits above. The two expected are the move to
  // index 1 and the fall back to 0 when that item is removed.
  const int before = changes;
  bar->setSelectedIndex(1);
  bar->validate();
  items->removeItemAt(1);  // the selected last item
  bar->validate();
  EXPECT_EQ(bar->selectedIndex(), 0);
  EXPECT_EQ(changes, before + 2);
  items->removeAll();
  bar->validate();
  EXPECT_EQ(bar->selectedIndex(), -1);
}

TEST_F(TabBarTest, RebuildingReusesTheTabs) {
  Ref<data::ListCollection> items = collection({"a", "b", "c", "d"});
  bar->setDataProvider(items);
  bar->validate();
  // These references keep the old tabs alive, so the pointer comparisons stay meaningful and a
  // dropped tab can still be asked for its parent.
  const std::vector<Ref<ToggleButton>> before = bar->tabs();
  items->updateItemAt(1);
  bar->validate();
  EXPECT_EQ(bar->tabs(), before);
  for (const auto& tab : before) EXPECT_EQ(tab->parent(), bar.get());
  bar->setCustomTabName("other");  // a new factory or name makes every tab anew
  bar->validate();
  EXPECT_NE(bar->tabs()[1], before[1]);
  EXPECT_EQ(before[1]->parent(), nullptr);
}

TEST_F(TabBarTest, AJustifiedBarSharesItsSizeEvenly) {
  bar->setDataProvider(collection({"a", "bb", "ccc"}));
  // Three tabs share 300, so each is 100 wide at x 0, 100 and 200, whatever the length of its
  // label.
  bar->setSize(300, 40);
  bar->validate();
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bar->tabs()[i]->width(), 100);
    EXPECT_EQ(bar->tabs()[i]->x(), 100.0 * static_cast<double>(i));
    EXPECT_EQ(bar->tabs()[i]->height(), 40);
  }
  bar->setDirection("vertical");
  bar->setSize(60, 300);
  bar->validate();
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bar->tabs()[i]->height(), 100);
    EXPECT_EQ(bar->tabs()[i]->y(), 100.0 * static_cast<double>(i));
    EXPECT_EQ(bar->tabs()[i]->width(), 60);
  }
}

TEST_F(TabBarTest, ATabSelectedByTheUserIsReported) {
  bar->setDataProvider(collection({"a", "b"}));
  bar->validate();
  // No validate() follows: the event, the new index and the deselection of the other tab must all
  // be there at once.
  bar->tabs()[1]->setIsSelected(true);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(bar->selectedIndex(), 1);
  EXPECT_FALSE(bar->tabs()[0]->isSelected());
  bar->tabs()[1]->setIsSelected(false);  // a selection is required
  EXPECT_TRUE(bar->tabs()[1]->isSelected());
  bar->setIsEnabled(false);
  bar->validate();
  EXPECT_FALSE(bar->tabs()[0]->isEnabled());
}

TEST_F(TabBarTest, TabPropertiesReachEveryTab) {
  bar->setDataProvider(collection({"a", "b"}));
  // Set before the first validation, when no tab has been asked for yet, so the value has to be
  // kept and applied as the tabs are made.
  bar->tabProperties()->setProperty("gap", 7);
  bar->validate();
  for (const auto& tab : bar->tabs()) EXPECT_EQ(tab->gap(), 7);
  bar->dispose();
  EXPECT_EQ(bar->dataProvider(), nullptr);
}

}  // namespace
}  // namespace widgets::controls
