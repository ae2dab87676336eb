// The native text editor on the headless stage with its substitute input: where the native
// input goes, the caret a touch asks for, requests that wait for "complete", Enter, a new
// input for multiline, following a moved parent, the snapshot (with its fallback to one pixel
// per view-port pixel) and disposal in every state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/textures/ConcreteTexture.h"
#include "host/desktop/NativeApplication.h"
#include "host/display/BitmapData.h"
#include "host/display/Stage.h"
#include "host/gpu/GpuDriver.h"
#include "host/gpu/RecordingDevice.h"
#include "host/runtime/RunLoop.h"
#include "host/runtime/StageDriver.h"
#include "host/system/Capabilities.h"
#include "host/text/TextField.h"
#include "widgets/controls/text/StageTextTextEditor.h"
#include "widgets/resetForTests.h"
#include "widgets/text/StageTextField.h"

namespace widgets::controls::text {
namespace {

using host::Ref;

class Root : public engine::display::Sprite {
 public:
  static const host::ClassInfo& staticClassInfo() {
    static const host::ClassInfo info("widgetstest::EditorRoot", &Sprite::staticClassInfo(),
                                      host::ClassKind::Sealed, nullptr, &host::makeInstance<Root>);
    return info;
  }
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
};

class StageTextTextEditorTest : public testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override {
    editor = nullptr;
    if (engine) engine->dispose();
    engine = nullptr;
    driver.reset();
    widgets::resetForTests();
    engine::core::Engine::resetForTests();
    engine::events::Event::resetForTests();
    host::system::Capabilities::resetForTests();
    host::desktop::NativeApplication::resetForTests();
    host::runtime::RunLoop::resetForTests();
    host::gpu::setGpuDriver(nullptr);
  }

  // An engine on the headless stage (640 × 1136 native pixels) whose stage has `scale` native
  // pixels per point.
  void start(double scale = 1) {
    host::runtime::RunLoop::resetForTests();
    driver = std::make_unique<host::runtime::Headless>();
    engine = host::make<engine::core::Engine>(&Root::staticClassInfo(), driver->stage().get());
    for (int i = 0; i < 10 && !engine->root(); ++i) driver->runFrame();
    engine->start();
    engine->stage()->setStageWidth(static_cast<int>(640 / scale));
    engine->stage()->setStageHeight(static_cast<int>(1136 / scale));
  }

  Ref<StageTextTextEditor> make(const std::string& text = "abcd") {
    auto e = host::make<StageTextTextEditor>();
    e->setText(text);
    e->setFontSize(20);
    e->setX(10);
    e->setY(20);
    e->setSize(200, 30);
    engine->stage()->addChild(e);
    return e;
  }
  void frame() { driver->runFrame(); }
  widgets::text::StageTextField& input(StageTextTextEditor& e) {
    return dynamic_cast<widgets::text::StageTextField&>(*e.stageText());
  }
  std::string selection(StageTextTextEditor& e) {
    return std::to_string(e.selectionBeginIndex()) + ".." + std::to_string(e.selectionEndIndex());
  }

  std::unique_ptr<host::runtime::Headless> driver;
  Ref<engine::core::Engine> engine;
  Ref<StageTextTextEditor> editor;
};

TEST_F(StageTextTextEditorTest, TheNativeInputCoversTheEditor) {
  struct Case {
    const char* os;
    double scale, width, height;
    host::geom::Rectangle expected;
  };
  const std::vector<Case> cases = {
      {"iPhone OS 7.1", 2, 100.4, 20, {20, 40, 201, 40}},
      {"iPhone OS 7.1", 2, 0, 0, {20, 40, 1, 1}},
      // A desktop: 2 units up and left, 4 units larger.
      {"Linux 6.1", 1, 100, 20, {8, 18, 104, 24}},
      {"Linux 6.1", 2, 100.4, 20, {16, 36, 209, 48}},
  };
  for (const Case& c : cases) {
    TearDown();
    host::system::Capabilities::setOsForTests(c.os);
    start(c.scale);
    auto e = make();
    e->setSize(c.width, c.height);
    frame();
    const host::geom::Rectangle& port = e->stageText()->viewPort();
    EXPECT_TRUE(port.equals(c.expected)) << c.os << " " << c.width << ": " << port.x << ","
                                         << port.y << " " << port.width << "x" << port.height;
    e->dispose();
  }
}

TEST_F(StageTextTextEditorTest, ATouchPlacesTheCaretNearTheCharacter) {
  editor = make("abcd");
  frame();
  host::text::TextField& field = *editor->measureTextField();
  const auto box = field.getCharBoundaries(1);
  ASSERT_TRUE(box.has_value());
  const double middle = box->x + box->width / 2 - 2;  // in the editor's space
  struct Case {
    const char* name;
    double x, y;
    const char* selection;
  };
  const std::vector<Case> cases = {
      {"left of the middle", middle - 1, 5, "1..1"}, {"right of the middle", middle + 1, 5, "2..2"},
      {"before the editor", -3, 5, "0..0"},          {"past the text", 180, 5, "4..4"},
      {"below the line", middle, 100, "1..1"},
  };
  for (const Case& c : cases) {
    editor->clearFocus();
    frame();
    const host::geom::Point point(c.x, c.y);
    editor->setFocus(&point);
    frame();
    EXPECT_TRUE(editor->stageTextHasFocus()) << c.name;
    EXPECT_EQ(selection(*editor), c.selection) << c.name;
  }
}

TEST_F(StageTextTextEditorTest, MultilineTouchesPastTheLinesGoToTheEnd) {
  editor = make("ab\ncd");
  editor->setMultiline(true);
  editor->setSize(200, 80);
  frame();
  for (double y : {-40.0, 300.0}) {
    editor->clearFocus();
    frame();
    const host::geom::Point point(150, y);
    editor->setFocus(&point);
    frame();
    EXPECT_EQ(selection(*editor), "5..5") << y;
  }
}

TEST_F(StageTextTextEditorTest, SelectionAndFocusWaitForComplete) {
  // Before its first validation the native input has no view port, so it is not complete.
  editor = make("abcdefg");
  ASSERT_FALSE(editor->stageTextIsComplete());
  editor->selectRange(2, 5);
  EXPECT_EQ(editor->selectionBeginIndex(), 2);
  EXPECT_EQ(editor->selectionEndIndex(), 5);
  frame();
  EXPECT_TRUE(editor->stageTextIsComplete());
  EXPECT_EQ(selection(*editor), "2..5");
  // Focus asked for early: carried out after the validation that made the input complete.
  auto empty = make("");
  empty->setFocus();
  EXPECT_FALSE(empty->stageTextHasFocus());
  frame();
  EXPECT_TRUE(empty->stageTextHasFocus());
  // Leaving puts the caret at 1, within the text (0 for an empty one).
  engine->nativeStage()->setFocus(nullptr);
  EXPECT_FALSE(empty->stageTextHasFocus());
  EXPECT_EQ(selection(*empty), "0..0");
  // A new native input for multiline must report "complete" again.
  const Ref<widgets::text::IStageText> old(empty->stageText());
  empty->setMultiline(true);
  frame();
  EXPECT_NE(empty->stageText(), old.get());
  EXPECT_TRUE(empty->stageText()->multiline());
  EXPECT_FALSE(empty->stageTextIsComplete());
  empty->dispose();
}

TEST_F(StageTextTextEditorTest, EnterEndsASingleLineAndBreaksAMultilineText) {
  editor = make("ab");
  int enters = 0;
  editor->addEventListener("enter", host::Function([&] { ++enters; }));
  frame();
  editor->setFocus();
  frame();
  driver->input().key(true, 13);
  driver->input().key(false, 13);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(editor->text(), "ab");
  editor->setMultiline(true);
  frame();
  editor->setFocus();
  frame();
  ASSERT_TRUE(editor->stageTextHasFocus());
  driver->input().key(true, 13);
  driver->input().key(false, 13);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(editor->text().find('\n') != std::string::npos, true);
}

TEST_F(StageTextTextEditorTest, TheNativeInputFollowsAMovedParentNextFrame) {
  auto parent = host::make<engine::display::Sprite>();
  engine->stage()->addChild(parent);
  editor = host::make<StageTextTextEditor>();
  editor->setText("move");
  editor->setSize(100, 20);
  parent->addChild(editor);
  frame();
  const double x = editor->stageText()->viewPort().x;
  parent->setX(50);
  frame();
  EXPECT_EQ(editor->stageText()->viewPort().x, x + 50);
  EXPECT_FALSE(editor->isInvalid());
}

TEST_F(StageTextTextEditorTest, TheSnapshotStandsInWhileUnfocused) {
  editor = make("snap");
  frame();
  ASSERT_NE(editor->textSnapshot(), nullptr);
  EXPECT_TRUE(editor->textSnapshot()->visible());
  EXPECT_EQ(editor->textSnapshot()->alpha(), 1);
  EXPECT_FALSE(editor->stageText()->visible());
  editor->setFocus();
  frame();
  EXPECT_FALSE(editor->textSnapshot()->visible());
  EXPECT_TRUE(editor->stageText()->visible());
  editor->clearFocus();
  editor->setText("");
  frame();
  EXPECT_TRUE(editor->textSnapshot()->visible());
  EXPECT_EQ(editor->textSnapshot()->alpha(), 0);
}

TEST_F(StageTextTextEditorTest, ADenseScreenFallsBackToOnePixelPerViewPortPixel) {
  driver->stage()->setContentsScaleFactor(2);
  engine->setSupportHighResolutions(true);
  editor = make("dense");
  frame();
  // The substitute refuses a bitmap twice the view port's size; the snapshot is drawn at the
  // view port's size and shown twice as large.
  ASSERT_NE(editor->textSnapshot(), nullptr);
  EXPECT_EQ(editor->textSnapshot()->texture()->width() *
                engine::core::Engine::currentContentScaleFactor(),
            editor->stageText()->viewPort().width);
  EXPECT_EQ(editor->textSnapshot()->scaleX(), 2);
}

TEST_F(StageTextTextEditorTest, TheSnapshotIsDrawnAgainAfterALostContext) {
  TearDown();
  auto recorder = std::make_shared<host::gpu::GpuRecorder>();
  host::gpu::setGpuDriver(std::make_shared<host::gpu::RecordingDriver>(
      recorder, std::make_shared<host::gpu::GlDriver>()));
  start();
  editor = make("lost");
  frame();
  ASSERT_NE(editor->textSnapshot(), nullptr);
  const Ref<host::display::BitmapData> before = driver->screenshot();

  ASSERT_TRUE(recorder->simulateLoss());
  frame();
  frame();
  ASSERT_TRUE(engine->contextValid());
  EXPECT_EQ(recorder->devicesCreated(), 2);
  // The texture's restore drew the text again: the same pixels, the snapshot still in place
  // of the hidden native input.
  const Ref<host::display::BitmapData> after = driver->screenshot();
  int differing = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 240; ++x)
      if (before->getPixel32(x, y) != after->getPixel32(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(editor->textSnapshot()->visible());
  EXPECT_EQ(editor->textSnapshot()->alpha(), 1);
  EXPECT_FALSE(editor->stageText()->visible());

  // Lost while focused: the native input stays shown and the snapshot hidden.
  editor->setFocus();
  frame();
  ASSERT_TRUE(editor->stageTextHasFocus());
  ASSERT_TRUE(recorder->simulateLoss());
  frame();
  frame();
  EXPECT_FALSE(editor->textSnapshot()->visible());
  EXPECT_TRUE(editor->stageText()->visible());
}

TEST_F(StageTextTextEditorTest, DisposedInAnyStateLeavesNothingBehind) {
  // Focused.
  auto focused = make("one");
  frame();
  focused->setFocus();
  frame();
  ASSERT_TRUE(focused->stageTextHasFocus());
  focused->dispose();
  EXPECT_EQ(driver->stage()->focus(), nullptr);
  // Waiting for "complete".
  auto waiting = host::make<StageTextTextEditor>();
  waiting->setFocus();
  engine->stage()->addChild(waiting);
  waiting->dispose();
  frame();
  // Disposed twice.
  auto lost = make("two");
  frame();
  lost->dispose();
  lost->dispose();
  frame();
  // No native input and no measuring field stays on the native stage.
  for (int i = 0; i < driver->stage()->numChildren(); ++i)
    EXPECT_EQ(dynamic_cast<host::text::TextField*>(driver->stage()->getChildAt(i).get()), nullptr);
}

}  // namespace
}  // namespace widgets::controls::text
