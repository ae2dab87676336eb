// The text input over a stand-in editor and prompt: measurement, the prompt's visibility, the
// common baseline, settings handed to the editor, the text flowing both ways, selection
// requests (applied at once or at the next validation) and focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Quad.h"
#include "host/core/Error.h"
#include "widgets/StubTextEditor.h"
#include "widgets/StubTextRenderer.h"
#include "widgets/WidgetsTestSupport.h"
#include "widgets/controls/TextInput.h"

namespace widgets::controls {
namespace {

using host::Ref;
using widgetstest::StubTextEditor;

// A prompt 24 high with its baseline at 18.
class TallPrompt : public widgetstest::StubTextRenderer {
 public:
  double baseline() const override { return 18; }
  host::geom::Point measureText(host::geom::Point* result = nullptr) override {
    host::geom::Point size(10.0 * static_cast<double>(text().size()), 24);
    if (result) *result = size;
    return size;
  }
};

class TextInputTest : public widgetstest::WidgetsTest {
 protected:
  Ref<TextInput> make() {
    auto input = host::make<TextInput>();
    input->setTextEditorFactory(host::Function([this]() -> Ref<StubTextEditor> {
      editor = host::make<StubTextEditor>();
      return editor;
    }));
    input->setPromptFactory(
        host::Function([]() -> Ref<TallPrompt> { return host::make<TallPrompt>(); }));
    stage->addChild(input);
    return input;
  }
  engine::display::DisplayObject* promptOf(TextInput& input) {
    return dynamic_cast<engine::display::DisplayObject*>(input.promptTextRenderer());
  }

  Ref<StubTextEditor> editor;
};

TEST_F(TextInputTest, MeasuresFromTheFirstSkinTheTypicalTextAndThePadding) {
  struct Case {
    const char* name;
    double skinWidth;  // 0: no skin
    std::string typicalText;
    double width, height;
  };
  const std::vector<Case> cases = {
      {"no skin", 0, "anything", 0, 0},
      {"typical text inside the skin", 200, std::string(15, 'x'), 200, 40},
      {"typical text wider than the skin", 200, std::string(25, 'x'), 270, 40},
      {"empty typical text", 200, "", 200, 40},
  };
  for (const Case& c : cases) {
    auto input = make();
    if (c.skinWidth > 0)
      input->setBackgroundSkin(host::make<engine::display::Quad>(c.skinWidth, 40));
    input->setTypicalText(c.typicalText);
    input->setText("ab");
    input->setPadding(10);
    frame();
    EXPECT_EQ(input->width(), c.width) << c.name;
    EXPECT_EQ(input->height(), c.height) << c.name;
    // Measuring the typical text leaves the editor with the real text.
    EXPECT_EQ(editor->text(), "ab") << c.name;
    input->removeFromParent(true);
  }
}

TEST_F(TextInputTest, ReplacingTheSkinKeepsTheFirstSkinsSize) {
  auto input = make();
  input->setBackgroundSkin(host::make<engine::display::Quad>(200, 40));
  frame();
  input->setBackgroundSkin(host::make<engine::display::Quad>(300, 60));
  frame();
  EXPECT_EQ(input->width(), 200);
  EXPECT_EQ(input->currentBackground()->width(), 200);
  EXPECT_EQ(input->getChildIndex(Ref<engine::display::DisplayObject>(input->currentBackground())),
            0);
}

TEST_F(TextInputTest, EditorAndPromptShareABaselineBesideTheIcon) {
  auto input = make();
  input->setPrompt("hint");
  input->setDefaultIcon(host::make<engine::display::Quad>(16, 10));
  input->setGap(4);
  input->setPaddingLeft(8);
  input->setPaddingRight(6);
  input->setSize(300, 60);
  frame();
  auto* editorObject = dynamic_cast<engine::display::DisplayObject*>(editor.get());
  EXPECT_EQ(editorObject->y(), 21);
  EXPECT_EQ(promptOf(*input)->y(), 18);
  EXPECT_EQ(input->currentIcon()->y(), 25);
  EXPECT_EQ(editorObject->x(), 28);
  EXPECT_EQ(promptOf(*input)->x(), 28);
  EXPECT_EQ(editorObject->width(), 300 - 6 - 28);
  EXPECT_EQ(input->baseline(), 21 + 15);
  // Bottom to top: icon, editor, prompt.
  EXPECT_EQ(input->getChildIndex(Ref<engine::display::DisplayObject>(input->currentIcon())), 0);
  EXPECT_EQ(input->getChildIndex(Ref<engine::display::DisplayObject>(editorObject)), 1);
  EXPECT_EQ(input->getChildIndex(Ref<engine::display::DisplayObject>(promptOf(*input))), 2);

  struct Case {
    const char* align;
    double editorY, promptY;
  };
  for (const Case& c : {Case{"top", 3, 0}, Case{"bottom", 39, 36}}) {
    input->setVerticalAlign(c.align);
    frame();
    EXPECT_EQ(editorObject->y(), c.editorY) << c.align;
    EXPECT_EQ(promptOf(*input)->y(), c.promptY) << c.align;
  }
}

TEST_F(TextInputTest, ThePromptShowsOnlyWhileTheTextIsEmpty) {
  auto input = make();
  input->setPrompt("hint");
  frame();
  ASSERT_NE(promptOf(*input), nullptr);
  EXPECT_TRUE(promptOf(*input)->visible());
  EXPECT_EQ(input->promptTextRenderer()->text(), "hint");
  editor->setText("a");  // the user types
  EXPECT_EQ(input->text(), "a");
  frame();
  EXPECT_FALSE(promptOf(*input)->visible());
  input->setPrompt("");
  input->setText("");
  frame();
  EXPECT_FALSE(promptOf(*input)->visible());
}

TEST_F(TextInputTest, SettingsReachTheEditorAndTextFlowsBothWays) {
  auto input = make();
  widgetstest::EventRecorder events;
  events.listen(*input, {"change", "enter"});
  input->setMaxChars(5);
  input->setRestrict("0-9");
  input->setDisplayAsPassword(true);
  input->setIsEditable(false);
  input->textEditorProperties()->setProperty("fontSize", host::Value(30));
  input->setText("12");
  frame();
  EXPECT_EQ(editor->maxChars(), 5);
  EXPECT_EQ(editor->restrict(), "0-9");
  EXPECT_TRUE(editor->displayAsPassword());
  EXPECT_FALSE(editor->isEditable());
  EXPECT_EQ(editor->fontSize(), 30);
  EXPECT_EQ(editor->text(), "12");
  // The program's text dispatched "change" once; the editor's echo was not taken back.
  EXPECT_EQ(events.types, (std::vector<std::string>{"change"}));
  editor->setText("123");
  editor->dispatchEventWith("enter");
  EXPECT_EQ(input->text(), "123");
  EXPECT_EQ(events.types, (std::vector<std::string>{"change", "change", "enter"}));
  // The text input never shortens its text to maxChars.
  input->setText("1234567");
  frame();
  EXPECT_EQ(editor->text(), "1234567");
}

TEST_F(TextInputTest, SelectRangeChecksItsIndexes) {
  auto input = make();
  input->setText("abc");
  frame();
  struct Case {
    int begin, end;
    const char* message;
  };
  for (const Case& c : {Case{-1, 2, "Expected start index >= 0. Received -1."},
                        Case{0, 4, "Expected end index <= 3. Received 4."}}) {
    try {
      input->selectRange(c.begin, c.end);
      ADD_FAILURE() << c.message;
    } catch (const host::RangeError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
  EXPECT_EQ(editor->selections, 0);
  input->selectRange(3);  // valid and nothing invalid: straight to the editor
  EXPECT_EQ(editor->selectionBeginIndex(), 3);
  EXPECT_EQ(editor->selectionEndIndex(), 3);
  // A character outside the basic plane counts two units.
  input->setText("a\xF0\x9F\x98\x80");
  frame();
  input->selectRange(0, 3);
  EXPECT_EQ(editor->selectionEndIndex(), 3);
}

// A byte that is not UTF-8 is one unit, as the text's own indexing counts it: the whole text
// can be selected, and not one unit more.
TEST_F(TextInputTest, SelectRangeCountsAnInvalidByteAsOneUnit) {
  struct Case {
    const char* text;
    int length;
  };
  for (const Case& c : {Case{"\x80\x80", 2}, Case{"a\xFF", 2}, Case{"\xFE\xFFz", 3}}) {
    auto input = make();
    input->setText(c.text);
    frame();
    input->selectRange(0, c.length);
    EXPECT_EQ(editor->selectionEndIndex(), c.length) << c.length;
    EXPECT_THROW(input->selectRange(0, c.length + 1), host::RangeError) << c.length;
    input->removeFromParent(true);
  }
}

TEST_F(TextInputTest, APendingSelectionIsKeptWithinATextThatShortened) {
  struct Case {
    int begin, end;
    std::string newText;
    int appliedBegin, appliedEnd;
  };
  const std::vector<Case> cases = {
      {2, 4, "ab", 2, 2},
      {3, 4, "a", 1, 1},  // the start too lies past the new text
      {1, 2, "abcd", 1, 2},
  };
  for (const Case& c : cases) {
    auto input = make();
    input->setText("abcd");
    frame();
    input->setPaddingLeft(1);  // something invalid: the request waits
    input->selectRange(c.begin, c.end);
    EXPECT_EQ(input->selectionBeginIndex(), c.begin);
    EXPECT_EQ(editor->selections, 0);
    input->setText(c.newText);
    frame();
    EXPECT_EQ(editor->selectionBeginIndex(), c.appliedBegin) << c.newText;
    EXPECT_EQ(editor->selectionEndIndex(), c.appliedEnd) << c.newText;
    input->removeFromParent(true);
  }
}

TEST_F(TextInputTest, FocusFollowsTheEditor) {
  auto input = host::make<TextInput>();
  input->setTextEditorFactory(host::Function([this]() -> Ref<StubTextEditor> {
    editor = host::make<StubTextEditor>();
    return editor;
  }));
  widgetstest::EventRecorder events;
  events.listen(*input, {"focusIn", "focusOut"});
  // Before the editor exists the request waits for the first validation.
  input->setFocus();
  stage->addChild(input);
  frame();
  EXPECT_EQ(editor->focusRequests, 1);
  EXPECT_FALSE(editor->focusPosition.has_value());
  EXPECT_TRUE(input->hasFocus());
  EXPECT_EQ(input->currentStateName(), "focused");
  // Re-enabling without a focus manager shows "enabled": the base holds no focus.
  input->setIsEnabled(false);
  EXPECT_EQ(input->currentStateName(), "disabled");
  input->setIsEnabled(true);
  EXPECT_EQ(input->currentStateName(), "enabled");
  // Hiding a focused text input takes the focus away.
  input->setVisible(false);
  EXPECT_FALSE(editor->hasFocus);
  EXPECT_FALSE(input->hasFocus());
  EXPECT_EQ(events.types, (std::vector<std::string>{"focusIn", "focusOut"}));
  // No focus while invisible; an editor that gains it then gives it back at once.
  input->setFocus();
  EXPECT_EQ(editor->focusRequests, 1);
  editor->setFocus();
  EXPECT_FALSE(editor->hasFocus);
  EXPECT_FALSE(input->hasFocus());
}

TEST_F(TextInputTest, AFactoryThatMakesNoEditorIsATypeError) {
  auto input = host::make<TextInput>();
  input->setTextEditorFactory(host::Function(
      []() -> Ref<engine::display::Quad> { return host::make<engine::display::Quad>(1, 1); }));
  stage->addChild(input);
  EXPECT_THROW(frame(), host::TypeError);
}

}  // namespace
}  // namespace widgets::controls
