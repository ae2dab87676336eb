// A text input with the library's own editor and renderer on the headless stage, driven by
// native input as a player would: a tap focuses it on release, the native field appears over
// it, typed text and editing keys reach the text input, its limits hold, Enter reports
// "enter", and a press outside ends the editing and shows the snapshot. Golden images of the
// unfocused snapshot and of the focused field with its selection and caret.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "host/desktop/NativeApplication.h"
#include "host/display/BitmapData.h"
#include "host/display/Stage.h"
#include "host/gpu/GpuDriver.h"
#include "host/runtime/RunLoop.h"
#include "host/runtime/StageDriver.h"
#include "host/text/TextField.h"
#include "host/ui/Mouse.h"
#include "support/Golden.h"
#include "widgets/controls/TextInput.h"
#include "widgets/controls/text/StageTextTextEditor.h"
#include "widgets/resetForTests.h"
#include "widgets/text/StageTextField.h"

namespace widgets::controls {
namespace {

using host::Ref;
using Log = std::vector<std::string>;

constexpr uint32_t kBackspace = 8, kEnter = 13, kShift = 16, kLeft = 37;

// The engine is given a class rather than an instance and makes its own root, so this sprite needs
// class information of its own with a way to create it.
class HeadlessRoot : public engine::display::Sprite {
 public:
  static const host::ClassInfo& staticClassInfo() {
    static const host::ClassInfo info("widgetstest::TextInputRoot", &Sprite::staticClassInfo(),
                                      host::ClassKind::Sealed, nullptr,
                                      &host::makeInstance<HeadlessRoot>);
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
};

// Native input goes in through the driver, frames() lets the engine handle it, and the tests look
// at both ends: the text input with its logged events, and the native text field behind its
// editor. Typed text and keys are checked without a frame in between, while taps, hovering,
// settings and pictures need frames to take effect.
class TextInputHeadlessTest : public testing::Test {
 protected:
  void SetUp() override {
    host::runtime::RunLoop::resetForTests();
    driver = std::make_unique<host::runtime::Headless>();
    engine =
        host::make<engine::core::Engine>(&HeadlessRoot::staticClassInfo(), driver->stage().get());
    // The root appears only while frames run, so they are run until it exists, ten at the most.
    for (int i = 0; i < 10 && !engine->root(); ++i) driver->runFrame();
    engine->start();
    engine->stage()->setColor(0x404040);
    input = host::make<TextInput>();
    input->setBackgroundSkin(host::make<engine::display::Quad>(300, 60, 0xFFFFFF));
    input->setPadding(10);
    input->setX(100);
    input->setY(200);
    input->textEditorProperties()->setProperty("fontSize", host::Value(24));
    input->textEditorProperties()->setProperty("color", host::Value(0x000000u));
    // Events are logged by type in order of arrival, so one comparison checks both their number
    // and their sequence.
    for (const char* type : {"change", "enter", "focusIn", "focusOut"})
      input->addEventListener(type, host::Function([this, type] { log.push_back(type); }));
    engine->stage()->addChild(input);
    // The editor has to exist before editor() and field() can dereference it, so the new text
    // input gets its frames here.
    frames(2);
  }
  // The text input and the engine go before the driver whose stage they use. The resets then clear
  // state shared by the whole process, which would otherwise reach the next test.
  void TearDown() override {
    input = nullptr;
    if (engine) engine->dispose();
    engine = nullptr;
    driver.reset();
    widgets::resetForTests();
    engine::core::Engine::resetForTests();
    engine::events::Event::resetForTests();
    host::desktop::NativeApplication::resetForTests();
    host::runtime::RunLoop::resetForTests();
    host::gpu::setGpuDriver(nullptr);
  }

  void frames(int count = 1) {
    for (int i = 0; i < count; ++i) driver->runFrame();
  }
  // Press and release each get a frame of their own, so the control sees them as two separate
  // steps.
  void tap(double x, double y) {
    in().mouseButton(true, x, y);
    frames();
    in().mouseButton(false, x, y);
    frames();
  }
  // Shift goes down before the key and up after it, so it is held for the whole stroke.
  void key(uint32_t code, bool shift = false) {
    if (shift) in().key(true, kShift);
    in().key(true, code);
    in().key(false, code);
    if (shift) in().key(false, kShift);
  }
  host::runtime::NativeInput& in() { return driver->input(); }
  // A cast to a reference throws if the editor is of another class, so a test stops here instead
  // of using the wrong one.
  text::StageTextTextEditor& editor() {
    return dynamic_cast<text::StageTextTextEditor&>(*input->textEditor());
  }
  host::text::TextField& field() {
    return *dynamic_cast<widgets::text::StageTextField&>(*editor().stageText()).textField();
  }
  // The 320 × 80 pixels around the text input.
  Ref<host::display::BitmapData> picture() {
    // The crop starts 10 pixels left of and above the text input at (100, 200). Its 300 × 60 skin
    // thus has a 10 pixel margin of the stage's grey on every side.
    auto whole = driver->screenshot();
    auto part = host::make<host::display::BitmapData>(320, 80, false);
    part->copyPixels(whole, host::geom::Rectangle(90, 190, 320, 80), host::geom::Point(0, 0));
    return part;
  }

  std::unique_ptr<host::runtime::Headless> driver;
  Ref<engine::core::Engine> engine;
  Ref<TextInput> input;
  Log log;
};

TEST_F(TextInputHeadlessTest, ATapFocusesOnReleaseOverTheControl) {
  in().mouseButton(true, 150, 230);
  frames();
  EXPECT_FALSE(input->hasFocus());
  in().mouseButton(false, 150, 230);
  frames();
  EXPECT_TRUE(input->hasFocus());
  EXPECT_EQ(log, (Log{"focusIn"}));
  EXPECT_EQ(input->currentStateName(), "focused");
  // The native field lies over the editor, 2 pixels out on a desktop.
  const host::geom::Matrix m =
      dynamic_cast<engine::display::DisplayObject&>(editor()).getTransformationMatrix(
          engine->stage());
  EXPECT_TRUE(field().visible());
  // Adding 0.5 before floor rounds to the nearest whole pixel: 107.5 becomes 108, and 107.4
  // becomes 107.
  EXPECT_EQ(field().x(), std::floor(m.tx - 2 + 0.5));
  EXPECT_EQ(field().y(), std::floor(m.ty - 2 + 0.5));
  EXPECT_EQ(driver->stage()->focus(), &field());
}

TEST_F(TextInputHeadlessTest, HoveringShowsTheIbeamCursorUntilThePointerLeaves) {
  // A known cursor is set first, so finding "arrow" later proves that it was put back.
  host::ui::Mouse::setCursor("arrow");
  in().mouseMove(150, 230);
  frames();
  EXPECT_EQ(host::ui::Mouse::cursor(), "ibeam");
  in().mouseMove(600, 900);
  frames();
  EXPECT_EQ(host::ui::Mouse::cursor(), "arrow");
  // Disabled while hovered: the cursor comes back at the next validation.
  in().mouseMove(150, 230);
  frames();
  input->setIsEnabled(false);
  frames();
  EXPECT_EQ(host::ui::Mouse::cursor(), "arrow");
  // The cursor is static state, so it is reset for the tests that follow.
  host::ui::Mouse::resetForTests();
}

TEST_F(TextInputHeadlessTest, TypingAndKeysReachTheTextInput) {
  tap(150, 230);
  in().text("hello");
  EXPECT_EQ(input->text(), "hello");
  key(kBackspace);
  EXPECT_EQ(input->text(), "hell");
  // The caret stands at 4, after "hell". Two steps left with Shift held select 2 to 4, and typing
  // "y" replaces that "ll", which gives "hey".
  key(kLeft, true);
  key(kLeft, true);
  EXPECT_EQ(input->selectionBeginIndex(), 2);
  EXPECT_EQ(input->selectionEndIndex(), 4);
  in().text("y");
  EXPECT_EQ(input->text(), "hey");
  key(kEnter);
  EXPECT_EQ(input->text(), "hey");
  // "hello" arrives as one piece of text and counts as one change; Backspace and "y" make the
  // other two. Moving the selection reports nothing.
  EXPECT_EQ(log, (Log{"focusIn", "change", "change", "change", "enter"}));
}

TEST_F(TextInputHeadlessTest, RestrictMaxCharsAndPasswordHoldWhileTyping) {
  input->setRestrict("0-9");
  input->setMaxChars(4);
  input->setDisplayAsPassword(true);
  frames();
  tap(150, 230);
  // The letters are dropped without using up the limit: 12345 remains and is cut to four
  // characters.
  in().text("1a2b345");
  EXPECT_EQ(input->text(), "1234");
  EXPECT_TRUE(field().displayAsPassword());
  // Text set by program is kept whole.
  input->setText("123456");
  frames();
  EXPECT_EQ(field().text(), "123456");
}

TEST_F(TextInputHeadlessTest, APressOutsideEndsTheEditingAndTheSnapshotShowsTheText) {
  tap(150, 230);
  in().text("Snapshot");
  frames();
  // Focused: the field with the last two characters selected, then with the caret.
  input->selectRange(6, 8);
  frames();
  EXPECT_TRUE(testsupport::matchesGolden(*picture(), "widgets", "text_input_selection", 2));
  // An empty range at the end of the eight characters shows the caret instead of a selection.
  input->selectRange(8, 8);
  frames();
  EXPECT_TRUE(testsupport::matchesGolden(*picture(), "widgets", "text_input_caret", 2));
  tap(500, 800);
  EXPECT_FALSE(input->hasFocus());
  EXPECT_EQ(log.back(), "focusOut");
  // The focus is gone as soon as the tap is over, but the change from native field to snapshot is
  // checked only after two more frames.
  frames(2);
  EXPECT_FALSE(field().visible());
  ASSERT_NE(editor().textSnapshot(), nullptr);
  EXPECT_TRUE(editor().textSnapshot()->visible());
  EXPECT_TRUE(testsupport::matchesGolden(*picture(), "widgets", "text_input_unfocused", 2));
}

}  // namespace
}  // namespace widgets::controls
