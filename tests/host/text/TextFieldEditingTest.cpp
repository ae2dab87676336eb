// The input text field driven through the native input on a stage: focus by press and by
// program, typed text within restrict and maxChars (UTF-16 units), the editing keys with
// Shift selecting, Enter by multiline, cancelled keys, "change" for user edits only, and the
// caret and selection drawn while focused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/core/Error.h"
#include "host/core/Utf16.h"
#include "host/display/NativeCanvas.h"
#include "host/display/Stage.h"
#include "host/events/KeyboardEvent.h"
#include "host/runtime/NativeInput.h"
#include "host/text/TextField.h"

namespace host::text {
namespace {

using Log = std::vector<std::string>;

constexpr uint32_t kBackspace = 8, kEnter = 13, kShift = 16, kEnd = 35, kHome = 36, kLeft = 37,
                   kRight = 39, kDelete = 46;

class TextFieldEditingTest : public testing::Test {
 protected:
  void SetUp() override {
    field->setType(TextFieldType::INPUT);
    field->setX(10);
    field->setY(10);
    field->setWidth(200);
    field->setHeight(30);
    stage->addChild(field);
    for (const char* type : {"change", "focusIn", "focusOut"})
      field->addEventListener(type, Function([this, type] { log.push_back(type); }));
  }
  void press(double x, double y) {
    input.mouseButton(true, x, y);
    input.mouseButton(false, x, y);
  }
  void key(uint32_t code) {
    input.key(true, code);
    input.key(false, code);
  }
  void shiftKey(uint32_t code) {
    input.key(true, kShift);
    key(code);
    input.key(false, kShift);
  }
  std::string selection() const {
    return std::to_string(field->selectionBeginIndex()) + ".." +
           std::to_string(field->selectionEndIndex());
  }

  Ref<display::Stage> stage = make<display::Stage>(400, 300);
  runtime::NativeInput input{stage};
  Ref<TextField> field = make<TextField>();
  Log log;
};

TEST_F(TextFieldEditingTest, APressFocusesAndAPressOutsideEndsIt) {
  press(20, 20);
  EXPECT_EQ(stage->focus(), field.get());
  EXPECT_TRUE(field->isEditing());
  press(300, 250);
  EXPECT_EQ(stage->focus(), nullptr);
  // By program; the stage as the focus means none.
  stage->setFocus(field.get());
  stage->setFocus(stage.get());
  EXPECT_EQ(log, (Log{"focusIn", "focusOut", "focusIn", "focusOut"}));
  // A dynamic field is not focused by a press.
  field->setType(TextFieldType::DYNAMIC);
  press(20, 20);
  EXPECT_EQ(stage->focus(), nullptr);
}

TEST_F(TextFieldEditingTest, TypingAndEditingKeys) {
  stage->setFocus(field.get());
  input.text("hello");
  EXPECT_EQ(field->text(), "hello");
  EXPECT_EQ(selection(), "5..5");
  key(kBackspace);
  shiftKey(kLeft);
  shiftKey(kLeft);
  EXPECT_EQ(selection(), "2..4");
  input.text("LP");  // replaces the selection
  EXPECT_EQ(field->text(), "heLP");
  key(kHome);
  key(kDelete);
  key(kRight);
  EXPECT_EQ(field->text(), "eLP");
  EXPECT_EQ(selection(), "1..1");
  shiftKey(kEnd);
  EXPECT_EQ(selection(), "1..3");
  key(kLeft);  // collapses to the selection's start
  EXPECT_EQ(selection(), "1..1");
  // Enter adds nothing to a single-line field.
  key(kEnter);
  EXPECT_EQ(field->text(), "eLP");
  field->setMultiline(true);
  key(kEnter);
  EXPECT_EQ(field->text(), "e\nLP");
  // User edits only: text set by program sends no "change".
  const size_t changes = std::count(log.begin(), log.end(), "change");
  EXPECT_EQ(changes, 5u);
  field->setText("set");
  EXPECT_EQ(std::count(log.begin(), log.end(), "change"), 5);
}

TEST_F(TextFieldEditingTest, RestrictAndMaxCharsLimitTypingOnly) {
  struct Case {
    const char* restrict;
    int32_t maxChars;
    const char* typed;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"", 0, "any 1!", "any 1!"},
      {"0-9", 0, "a1b2", "12"},
      {"^0-9", 0, "a1b2", "ab"},
      {"a-z^m", 0, "amz", "az"},
      {"\\-\\^", 0, "a-^b", "-^"},
      {"", 3, "abcdef", "abc"},
      // Chinese counts one unit a character, a character outside the basic plane two.
      {"", 3, "\xE4\xBD\xA0\xE5\xA5\xBD\xE5\x90\x97", "\xE4\xBD\xA0\xE5\xA5\xBD\xE5\x90\x97"},
      {"", 3, "a\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    field->setText("");
    field->setRestrict(c.restrict);
    field->setMaxChars(c.maxChars);
    stage->setFocus(field.get());
    input.text(c.typed);
    EXPECT_EQ(field->text(), c.expected) << c.restrict << " " << c.maxChars << " " << c.typed;
  }
  // Text set by program is kept whole.
  field->setText("abcdef");
  EXPECT_EQ(field->text(), "abcdef");
}

TEST_F(TextFieldEditingTest, EditingWalksGraphemeClusters) {
  // Each cluster between "a" and "b" is one step of the caret, one deletion and one place a
  // press can put the caret on either side of.
  const char* clusters[] = {
      "\xF0\x9F\x98\x80",                              // a surrogate pair
      "e\xCC\x81",                                     // a letter and a combining mark
      "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3",              // a flag of two regional indicators
      "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA7",  // two emoji joined by a ZWJ
  };
  for (const char* cluster : clusters) {
    SCOPED_TRACE(cluster);
    const int after = 1 + static_cast<int>(utf16Length(cluster));
    field->setText("");
    stage->setFocus(field.get());
    input.text(std::string("a") + cluster + "b");
    key(kLeft);
    EXPECT_EQ(selection(), std::to_string(after) + ".." + std::to_string(after));
    key(kLeft);
    EXPECT_EQ(selection(), "1..1");
    shiftKey(kRight);
    EXPECT_EQ(selection(), "1.." + std::to_string(after));
    key(kDelete);
    EXPECT_EQ(field->text(), "ab");
    input.text(cluster);
    key(kBackspace);
    EXPECT_EQ(field->text(), "ab");

    // Presses across the cluster's box land on its two sides only.
    field->setText(std::string("a") + cluster + "b");
    const auto box = field->getCharBoundaries(1);
    ASSERT_TRUE(box.has_value());
    for (double dx = 0.5; dx < box->width; dx += 1) {
      press(10 + box->x + dx, 20);
      const int caret = field->caretIndex();
      EXPECT_TRUE(caret == 1 || caret == after) << caret;
    }
  }
}

TEST_F(TextFieldEditingTest, ACancelledKeyDoesNothingAndSelectionsStayInTheText) {
  stage->setFocus(field.get());
  input.text("abc");
  field->addEventListener("keyDown",
                          Function([](events::KeyboardEvent* e) { e->preventDefault(); }));
  key(kBackspace);
  EXPECT_EQ(field->text(), "abc");
  field->setSelection(-4, 10);
  EXPECT_EQ(selection(), "0..3");
  field->setText("a");
  EXPECT_EQ(selection(), "0..1");
  EXPECT_THROW(field->setTextFormat(make<TextFormat>(), 0, 0), ArgumentError);
}

TEST_F(TextFieldEditingTest, APressPlacesTheCaretAtTheNearestBoundary) {
  field->setText("WWWW");
  const auto first = field->getCharBoundaries(0);
  ASSERT_TRUE(first.has_value());
  // Left and right of the middle of the second character.
  const double middle = first->x + first->width * 1.5;
  press(10 + middle - 1, 20);
  EXPECT_EQ(selection(), "1..1");
  press(10 + middle + 1, 20);
  EXPECT_EQ(selection(), "2..2");
}

TEST_F(TextFieldEditingTest, CaretAndSelectionAreDrawnOnlyWhileEditing) {
  field->setText("MM");
  field->setDefaultTextFormat(make<TextFormat>(std::nullopt, 20.0, 0x000000u));
  auto draw = [&] {
    display::NativeCanvas canvas(400, 300, 0xFFFFFFFFu);
    stage->drawNativeList(canvas);
    return canvas;
  };
  auto countColor = [](const display::NativeCanvas& c, uint32_t rgb) {
    int n = 0;
    for (uint32_t p : c.pixels())
      if ((p & 0xFFFFFF) == rgb) ++n;
    return n;
  };
  const display::NativeCanvas idle = draw();
  stage->setFocus(field.get());
  field->setSelection(0, 2);
  EXPECT_EQ(countColor(idle, 0x99C8FF), 0);
  EXPECT_GT(countColor(draw(), 0x99C8FF), 50);
  // The caret alone: a dark column where the idle picture is white.
  field->setSelection(2, 2);
  const geom::Rectangle caret = field->caretBounds();
  const int cx = static_cast<int>(10 + caret.x), cy = static_cast<int>(10 + caret.y + 5);
  const display::NativeCanvas focused = draw();
  EXPECT_EQ(idle.pixels()[cy * 400 + cx] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(focused.pixels()[cy * 400 + cx] & 0xFFFFFF, 0x000000u);
}

}  // namespace
}  // namespace host::text
