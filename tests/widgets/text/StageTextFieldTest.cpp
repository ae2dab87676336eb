// The native text input's substitute on a native stage: what its properties do to the field,
// the view port's checks, "complete", the snapshot bitmap's checks and the field's events
// passed on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/core/Error.h"
#include "host/core/PlainObject.h"
#include "host/display/BitmapData.h"
#include "host/display/Stage.h"
#include "host/events/KeyboardEvent.h"
#include "host/runtime/NativeInput.h"
#include "widgets/text/StageTextField.h"

namespace widgets::text {
namespace {

using host::Ref;

class StageTextFieldTest : public testing::Test {
 protected:
  Ref<host::display::Stage> stage = host::make<host::display::Stage>(400, 300);
  // The field starts without a stage and without options; tests that need a stage attach it
  // themselves, which lets them check what happens before that.
  Ref<StageTextField> input = host::make<StageTextField>();
};

TEST_F(StageTextFieldTest, MultilineComesOnlyFromAnOwnTrueProperty) {
  struct Case {
    const char* name;
    host::Value options;
    bool multiline;
  };
  // Builds an options object that carries "multiline" as its own property, so the rows differ in
  // nothing but that value.
  auto with = [](host::Value v) {
    auto o = host::make<host::PlainObject>();
    o->set("multiline", v);
    return host::Value(o);
  };
  const std::vector<Case> cases = {
      {"null", host::Value(nullptr), false},
      {"no such property", host::Value(host::make<host::PlainObject>()), false},
      {"false", with(host::Value(false)), false},
      {"true", with(host::Value(true)), true},
  };
  for (const Case& c : cases) {
    auto made = host::make<StageTextField>(c.options);
    EXPECT_EQ(made->multiline(), c.multiline) << c.name;
    // Word wrap follows the multiline option, whereas the field's type is "input" in each of the
    // four cases.
    EXPECT_EQ(made->textField()->wordWrap(), c.multiline) << c.name;
    EXPECT_EQ(made->textField()->type(), "input") << c.name;
  }
}

TEST_F(StageTextFieldTest, PropertiesReachTheField) {
  // The getter returns the word that was set, but the field's format knows "right" and not "end",
  // so the value is translated on its way there. "center" passes through unchanged.
  input->setTextAlign("end");
  EXPECT_EQ(input->textAlign(), "end");
  EXPECT_EQ(input->textField()->defaultTextFormat()->align(), "right");
  input->setTextAlign("center");
  EXPECT_EQ(input->textField()->defaultTextFormat()->align(), "center");
  input->setFontWeight("bold");
  EXPECT_EQ(input->fontWeight(), "bold");
  EXPECT_TRUE(input->textField()->defaultTextFormat()->bold().value());
  input->setFontWeight("heavy");  // any other word is normal weight
  EXPECT_EQ(input->fontWeight(), "normal");
  input->setFontPosture("italic");
  input->setFontSize(20);
  input->setColor(0xFF0000);
  input->setFontFamily("Serif");
  // Fetched after the setters, so this one format must show their combined result; a setter that
  // replaced the whole format would lose the earlier values.
  const Ref<host::text::TextFormat> format = input->textField()->defaultTextFormat();
  EXPECT_TRUE(format->italic().value());
  EXPECT_EQ(format->size(), 20.0);
  EXPECT_EQ(format->color(), 0xFF0000u);
  EXPECT_EQ(input->fontSize(), 20);
  // An editable field has type "input"; switching editing off turns it into "dynamic", which shows
  // text but takes no typing.
  input->setEditable(false);
  EXPECT_EQ(input->textField()->type(), "dynamic");
  input->setMaxChars(4);
  input->setRestrict("a-z");
  input->setDisplayAsPassword(true);
  EXPECT_EQ(input->textField()->maxChars(), 4);
  EXPECT_EQ(input->textField()->restrict(), "a-z");
  EXPECT_TRUE(input->textField()->displayAsPassword());
  // Stored only.
  input->setSoftKeyboardType("number");
  input->setReturnKeyLabel("go");
  input->setAutoCapitalize("word");
  input->setAutoCorrect(true);
  input->setLocale("zh");
  EXPECT_EQ(input->softKeyboardType(), "number");
  EXPECT_EQ(input->returnKeyLabel(), "go");
  EXPECT_EQ(input->autoCapitalize(), "word");
  EXPECT_TRUE(input->autoCorrect());
  EXPECT_EQ(input->locale(), "zh");
}

TEST_F(StageTextFieldTest, TheViewPortIsCheckedAndPlacesTheField) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN compares false with everything, so a check for negative sizes alone would let the last two
  // rectangles through. The third one shows that the position is checked too, not just the size.
  for (const host::geom::Rectangle& bad :
       {host::geom::Rectangle(0, 0, -1, 10), host::geom::Rectangle(0, 0, 10, -1),
        host::geom::Rectangle(nan, 0, 10, 10), host::geom::Rectangle(0, 0, nan, 10)}) {
    try {
      input->setViewPort(bad);
      // ADD_FAILURE records the failure and carries on, so the remaining rectangles are still
      // tried.
      ADD_FAILURE();
    } catch (const host::RangeError& e) {
      EXPECT_EQ(e.message(), "The Rectangle value is not valid.");
    }
  }
  input->setViewPort(host::geom::Rectangle(12, 34, 0, 0));  // zero sizes are accepted
  input->setViewPort(host::geom::Rectangle(12, 34, 100, 20));
  EXPECT_EQ(input->textField()->x(), 12);
  EXPECT_EQ(input->textField()->y(), 34);
  EXPECT_EQ(input->textField()->width(), 100);
}

TEST_F(StageTextFieldTest, CompleteFollowsAStageAndAViewPortThatIsNotEmpty) {
  int completes = 0;
  input->addEventListener("complete", host::Function([&] { ++completes; }));
  // "complete" needs both a stage and a view port with an area. The port comes first here, so
  // nothing is sent until setStage supplies the missing half.
  input->setViewPort(host::geom::Rectangle(0, 0, 100, 20));
  EXPECT_EQ(completes, 0);  // not on a stage yet
  input->setStage(stage.get());
  EXPECT_EQ(completes, 1);
  // The field is added as the last child of the stage, which places it in front of the others.
  EXPECT_EQ(stage->getChildAt(stage->numChildren() - 1).get(), input->textField());
  // Setting the stage it already has is no change and sends nothing, while a new view port on a
  // stage sends the event again.
  input->setStage(stage.get());  // the same stage again
  EXPECT_EQ(completes, 1);
  input->setViewPort(host::geom::Rectangle(5, 0, 100, 20));
  EXPECT_EQ(completes, 2);
  // A width of 0 is a legal view port but an empty one, so the count stays at 2.
  input->setViewPort(host::geom::Rectangle(5, 0, 0, 20));
  EXPECT_EQ(completes, 2);
  // Disposing has to take the field off the stage as well, otherwise it would remain there as a
  // child.
  input->dispose();
  EXPECT_EQ(stage->numChildren(), 0);
}

TEST_F(StageTextFieldTest, TheSnapshotBitmapMustMatchTheViewPort) {
  input->setViewPort(host::geom::Rectangle(0, 0, 100.5, 20));
  try {
    // The null check comes before the size comparison, so the message is about the bitmap although
    // the port's width is fractional.
    input->drawViewPortToBitmapData(nullptr);
    ADD_FAILURE();
  } catch (const host::Error& e) {
    EXPECT_EQ(e.message(), "The bitmap is null.");
  }
  auto bitmap = host::make<host::display::BitmapData>(100, 20, true, 0);
  try {
    // The sizes are compared without rounding: a bitmap 100 wide does not match a port of 100.5.
    input->drawViewPortToBitmapData(bitmap.get());
    ADD_FAILURE();
  } catch (const host::ArgumentError& e) {
    EXPECT_EQ(e.message(),
              "The bitmap's width or height is different from view port's width or height.");
  }
  input->setViewPort(host::geom::Rectangle(0, 0, 100, 20));
  input->setText("Hi");
  input->setColor(0x000000);
  input->drawViewPortToBitmapData(bitmap.get());
  // The bitmap began fully transparent, so pixels whose top byte, the alpha, exceeds 0x80 must
  // come from the glyphs. The bound of 5 is loose because the exact number depends on how the font
  // is drawn.
  int drawn = 0;
  for (uint32_t p : bitmap->pixels())
    if ((p >> 24) > 0x80) ++drawn;
  EXPECT_GT(drawn, 5);
}

TEST_F(StageTextFieldTest, TheFieldsEventsPassOnAndACancelledKeyStaysCancelled) {
  input->setViewPort(host::geom::Rectangle(0, 0, 100, 20));
  input->setStage(stage.get());
  std::vector<std::string> types;
  // type is captured by value because the loop variable is gone when the events arrive; the list
  // is captured by reference so that all five listeners write to the same one.
  for (const char* type : {"change", "focusIn", "focusOut", "keyDown", "keyUp"})
    input->addEventListener(type, host::Function([&, type] { types.push_back(type); }));
  // Cancelling the passed-on event must also stop the field's own handling of key 8, or Backspace
  // would delete the "b".
  input->addEventListener("keyDown", host::Function([](host::events::KeyboardEvent* e) {
                            if (e->keyCode() == 8) e->preventDefault();
                          }));
  host::runtime::NativeInput keyboard(stage);
  // Focus comes before the typing, since keyboard input goes to the field in focus. It also puts
  // "focusIn" first in the list.
  input->assignFocus();
  keyboard.text("ab");
  keyboard.key(true, 8);
  keyboard.key(false, 8);
  stage->setFocus(nullptr);
  EXPECT_EQ(input->text(), "ab");  // Backspace was cancelled
  // "change" appears once, for the typed text. A Backspace that got through would have added a
  // second one after "keyDown".
  EXPECT_EQ(types, (std::vector<std::string>{"focusIn", "change", "keyDown", "keyUp", "focusOut"}));
  // The anchor reads the selection's start and the active index its end, whichever way it
  // was made.
  input->selectRange(2, 0);
  EXPECT_EQ(input->selectionAnchorIndex(), 0);
  EXPECT_EQ(input->selectionActiveIndex(), 2);
}

}  // namespace
}  // namespace widgets::text
